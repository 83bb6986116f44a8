// The IMA × ICA tab of step 5: the growth curves of one material, its stands' points and
// the technical rotation age.
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>

#include <algorithm>

#include "forest/Grafico.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Relatorio.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;
using Relatorio::num;

// Builds the tab empty; preencherImaIca fills the list of materials and desenharImaIca the chart
// and the summary. The caller takes the returned widget.
QWidget* JanelaDuduridez::abaImaIca() {
  auto* aba = new QWidget;
  auto* v = new QVBoxLayout(aba);
  v->setContentsMargins(8, 8, 8, 8);
  auto* linha = new QHBoxLayout;
  linha->addWidget(new QLabel(QStringLiteral("Material:")));
  materialIma = new QComboBox;
  materialIma->setObjectName(QStringLiteral("materialIma"));
  materialIma->setMinimumWidth(200);
  linha->addWidget(materialIma);
  linha->addStretch();
  v->addLayout(linha);
  graficoIma = new QLabel;
  graficoIma->setObjectName(QStringLiteral("graficoIma"));
  graficoIma->setAlignment(Qt::AlignCenter);
  graficoIma->setMinimumSize(420, 220);
  // With the size hint ignored, a new pixmap does not push the layout to another size. Otherwise
  // drawing could resize the label, and the resize would draw again.
  graficoIma->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  graficoIma->setFrameShape(QFrame::StyledPanel);
  // The chart is drawn to the label's size, so eventFilter watches for its resizes.
  graficoIma->installEventFilter(this);
  v->addWidget(graficoIma, 1);
  resumoIma = new QLabel;
  resumoIma->setObjectName(QStringLiteral("resumoIma"));
  resumoIma->setWordWrap(true);
  v->addWidget(resumoIma);
  v->addWidget(nota(QStringLiteral(
      "Modelo de Schumacher: ln V = b0 + b1/I. IMA = V/I; ICA = dV/dI; idade técnica de corte "
      "quando IMA = ICA (IMA máximo). Precisa de talhões do mesmo material com idades "
      "diferentes (data de plantio no passo 1).")));
  connect(materialIma, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    if (!carregando) desenharImaIca();
  });
  return aba;
}

// Refills the materials from the latest processing and keeps the user's choice where it still
// exists. carregando holds back the drawing that clear and addItem would set off through
// currentIndexChanged; one drawing at the end replaces them.
void JanelaDuduridez::preencherImaIca() {
  carregando = true;
  // Has to be read before clear, which empties the current text.
  const QString antes = materialIma->currentText();
  materialIma->clear();
  for (auto it = processamento.crescimento.cbegin(); it != processamento.crescimento.cend(); ++it) {
    const QString chave = it.key();
    // Keys have the form material|species. "A|B" is listed as "A", and "|B", which has no
    // material, as "B"; the full key goes along as item data because the growth models are looked
    // up by it.
    const QString material = chave.section(QLatin1Char('|'), 0, 0);
    materialIma->addItem(material.isEmpty() ? chave.section(QLatin1Char('|'), 1, 1) : material,
                         chave);
  }
  // If the earlier choice is gone, the combo stays on the first item, which it selected when that
  // item was added.
  const int i = materialIma->findText(antes, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) materialIma->setCurrentIndex(i);
  carregando = false;
  desenharImaIca();
}

// Draws the curve of the chosen material if its model is usable; otherwise it writes the reason in
// the chart's place. Both ways end with the stands' figures in the summary.
void JanelaDuduridez::desenharImaIca() {
  // With no materials the key is empty. The stands' keys contain at least the bar, so none of them
  // matches it.
  const QString chave =
      materialIma->count() > 0 ? materialIma->currentData().toString() : QString();
  const auto modelo = processamento.crescimento.constFind(chave);
  QVector<QPointF> pontos;
  QStringList textos;
  for (const Inventario::ResumoTalhao& t : processamento.talhoes) {
    // Stands of another key, without measured plots or without a known age have no point to place
    // on the curve.
    if (t.material + QLatin1Char('|') + t.especie != chave || t.parcelas < 1 || t.idade <= 0)
      continue;
    pontos << QPointF(t.idade, t.vha);
    textos << QStringLiteral("%1 (%2 anos, IMA %3)").arg(t.talhao, num(t.idade, 1), num(t.ima, 1));
  }
  if (modelo != processamento.crescimento.cend() && modelo->ok && modelo->suficiente) {
    const Grafico::Figura curva = Relatorio::imaIca(*modelo, materialIma->currentText(), pontos);
    const QRect r = graficoIma->contentsRect();
    // Two pixels less than the free area, but at least 400 × 200, so the chart keeps a drawable
    // size while the layout is still settling.
    const QSize tamanho(std::max(400, r.width() - 2), std::max(200, r.height() - 2));
    graficoIma->setPixmap(QPixmap::fromImage(Grafico::desenhar(curva, tamanho)));
    // In the model of the note, V/I equals dV/dI at I = -b1, so b1 = -6.5 puts the rotation at 6.5
    // years. The highest IMA is the model's value at that same age.
    const double idade = modelo->idadeTecnica();
    // The text carries bold tags, so the stands' names are escaped; a "<" in a name would
    // otherwise be read as markup.
    resumoIma->setText(
        QStringLiteral(
            "Modelo ajustado com %1 talhões · <b>idade técnica de corte ≈ %2 anos</b> · IMA máximo "
            "%3 m³/ha/ano · %4")
            .arg(modelo->n)
            .arg(num(idade, 1), num(modelo->ima(idade), 1),
                 textos.join(QStringLiteral(" · ")).toHtmlEscaped()));
    return;
  }
  graficoIma->setPixmap(QPixmap());
  // The real cause: too few ages, a volume that does not grow with age (a stand out of line
  // undoes the curve), or a rotation age far from the ages measured.
  QVector<double> idades;
  for (const QPointF& q : pontos) idades << q.x();
  // Sorting puts equal ages side by side for std::unique and leaves the youngest first and the
  // oldest last for the span below.
  std::sort(idades.begin(), idades.end());
  // Ages that differ by no more than 1e-6 count as one: 5, 5 and 7 are two distinct ages, too few
  // for the specific reasons below.
  idades.erase(
      std::unique(idades.begin(), idades.end(), [](double a, double b) { return b - a <= 1e-6; }),
      idades.end());
  QString motivo = Relatorio::curvaInsuficiente();
  // The specific reasons need three distinct ages over at least 2 years. Ages 5, 6 and 7 qualify;
  // 5, 5.5 and 6 span 1 year and keep the general reason. The test against cend comes first
  // because modelo is dereferenced inside.
  if (modelo != processamento.crescimento.cend() && idades.size() >= 3 &&
      idades.last() - idades.first() >= 2.0) {
    // A model that is ok arrives here for being not suficiente, as the usable case has returned
    // above. That leaves the distance between the rotation age and the measured ages as the reason
    // given.
    motivo = !modelo->ok
                 ? QStringLiteral(
                       "Curva de incremento não ajustada: nestes talhões o volume por hectare não "
                       "cresce com a idade (confira os volumes: um talhão fora do padrão desfaz a "
                       "curva)")
                 : QStringLiteral(
                       "Curva de incremento não confiável: a idade técnica de corte estimada (%1 "
                       "anos) fica longe das idades medidas (%2 a %3 anos)")
                       .arg(num(modelo->idadeTecnica(), 1), num(idades.first(), 1),
                            num(idades.last(), 1));
  }
  graficoIma->setText(motivo + QLatin1Char('.'));
  // Here the stands of all materials are listed, not just the chosen one, so the measured IMA can
  // still be read without a curve.
  QStringList todos;
  for (const Inventario::ResumoTalhao& t : processamento.talhoes)
    if (t.parcelas >= 1 && t.idade > 0)
      todos << QStringLiteral("%1 (%2 anos, IMA %3 m³/ha/ano)")
                   .arg(t.talhao, num(t.idade, 1), num(t.ima, 1));
  resumoIma->setText(
      todos.isEmpty()
          ? QStringLiteral("Meça as parcelas e preencha a data de plantio dos talhões (passo 1) "
                           "para calcular o IMA.")
          : QStringLiteral("IMA por talhão: ") + todos.join(QStringLiteral(" · ")).toHtmlEscaped());
}

// Redraws the chart at its new size. The event goes on to the base class, so the label still
// handles its own resize; during a refill the drawing is left to preencherImaIca.
bool JanelaDuduridez::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == graficoIma && evento->type() == QEvent::Resize && !carregando) desenharImaIca();
  return QMainWindow::eventFilter(objeto, evento);
}
