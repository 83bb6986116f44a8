// The point import dialog's verdict: the points built again after every change, the check
// list, the summary, the import button and the plot of the points.
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "points/ImportPontosDialog.h"

namespace {

// Both helpers put their text into the markup as it comes, which lets callers pass their own tags.
// Text taken from the file has to be escaped before it gets here, as the repeated names and the
// FLOAT list below are.
QString bom(const QString& t) { return QStringLiteral("<span style='color:#5f9a2a'>✓ %1</span>").arg(t); }
QString aviso(const QString& t) { return QStringLiteral("<span style='color:#d08a10'>! %1</span>").arg(t); }

}  // namespace

// Index 1 of the combo drops the FLOAT points; any other index returns the whole list. The import
// button's count comes from here, so it follows that choice.
std::vector<ImportPontos::Ponto> ImportPontosDialog::pontos() const {
  if (comboFlutuantes->currentIndex() != 1) return resultado.pontos;
  std::vector<ImportPontos::Ponto> fixos;
  fixos.reserve(resultado.pontos.size());
  for (const ImportPontos::Ponto& p : resultado.pontos)
    if (!p.flutuante) fixos.push_back(p);
  return fixos;
}

// The result is rebuilt first, because the check list, pontos(), the button and the summary below
// all read it.
void ImportPontosDialog::atualizar() {
  const int zona = fuso();
  resultado = ImportPontos::montar(tabela, papeisAtuais, zona);
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);

  QStringList linhas;
  if (!resultado.erro.isEmpty()) {
    linhas << QStringLiteral("<span style='color:#b3261e'><b>%1</b></span>").arg(resultado.erro.toHtmlEscaped());
  } else {
    // With swapped columns the order line is a warning. Otherwise the first point serves as the
    // sample, and with no points neither line appears.
    if (resultado.trocados) {
      linhas << aviso(QStringLiteral(
          "<b>Este e Norte parecem trocados</b> (o Este está com 7 dígitos) — troque as duas colunas"));
    } else if (!resultado.pontos.empty()) {
      const ImportPontos::Ponto& p = resultado.pontos.front();
      linhas << bom(QStringLiteral("<b>Norte e Este na ordem certa</b> (%1 / %2)")
                        .arg(br.toString(p.n, 'f', 0), br.toString(p.e, 'f', 0)));
    }
    if (fusoArquivo != 0) linhas << bom(QStringLiteral("Fuso lido do arquivo: <b>UTM %1S</b>").arg(fusoArquivo));
    // This count includes FLOAT points whatever the combo says: with 100 valid points, 5 of them
    // FLOAT and index 1 chosen, it shows 100 while the button shows 95.
    linhas << bom(QStringLiteral("%1 ponto(s) válido(s) · %2 linha(s) ignorada(s)")
                      .arg(br.toString(qlonglong(resultado.pontos.size())))
                      .arg(resultado.ignoradas));
    if (tabela.cortadas > 0)
      linhas << aviso(QStringLiteral("%1 linha(s) ficaram de fora ou cortadas (arquivo largo ou grande demais)")
                          .arg(tabela.cortadas));
    if (!resultado.repetidos.isEmpty()) {
      const QStringList primeiros = resultado.repetidos.mid(0, 4);
      // Names and ellipsis go in through one arg() call, so a name that itself contains "%3" is
      // not taken for a placeholder.
      linhas << aviso(QStringLiteral("%1 nome(s) repetido(s): %2%3")
                          .arg(resultado.repetidos.size())
                          .arg(primeiros.join(QStringLiteral(", ")).toHtmlEscaped(),
                               resultado.repetidos.size() > 4 ? QStringLiteral("…") : QString()));
    }
    if (resultado.flutuantes > 0) {
      QStringList primeiros;
      for (const ImportPontos::Ponto& p : resultado.pontos) {
        if (!p.flutuante) continue;
        primeiros << QStringLiteral("%1 (%2)").arg(p.nome, p.status);
        // Four names are enough for the line; the ellipsis is decided from the full FLOAT count,
        // not from this shortened list.
        if (primeiros.size() == 4) break;
      }
      linhas << aviso(QStringLiteral("<b>%1 ponto(s) FLOAT</b> (não fixos): %2%3")
                          .arg(resultado.flutuantes)
                          .arg(primeiros.join(QStringLiteral(", ")).toHtmlEscaped(),
                               resultado.flutuantes > 4 ? QStringLiteral("…") : QString()));
    }
  }
  conferencia->setText(linhas.join(QStringLiteral("<br>")));

  rotuloFlutuantes->setVisible(resultado.flutuantes > 0);
  comboFlutuantes->setVisible(resultado.flutuantes > 0);

  // A description column counts if it has that role now or was detected as one, so giving it
  // another role does not disable the option. The index test covers a detection list shorter than
  // the roles.
  bool temDescricao = false;
  for (size_t i = 0; i < papeisAtuais.size(); ++i)
    temDescricao = temDescricao || papeisAtuais[i] == ImportPontos::Descricao ||
                   (i < mapeamento.detectados.size() && mapeamento.detectados[i] == ImportPontos::Descricao);
  // Changing the radios emits signals at once, so the flag is up meanwhile. Its earlier value is
  // put back instead of false, so a caller that had already raised it keeps it raised.
  const bool antes = ocupado;
  ocupado = true;
  radioPorDescricao->setEnabled(temDescricao);
  if (!temDescricao && radioPorDescricao->isChecked()) radioUmaCamada->setChecked(true);
  ocupado = antes;

  const int n = int(pontos().size());
  // n is taken after the FLOAT filter: if all points are FLOAT and index 1 is chosen, n is 0 and
  // the button is disabled.
  botaoImportar->setEnabled(resultado.erro.isEmpty() && zona > 0 && n > 0);
  botaoImportar->setText(QStringLiteral("Importar %1 ponto(s)").arg(br.toString(n)));
  if (!resultado.erro.isEmpty()) {
    resumo->setText(QStringLiteral("Falta escolher as colunas das coordenadas"));
  } else if (zona < 1) {
    resumo->setText(QStringLiteral("<span style='color:#b06a00'>Escolha o fuso (Sistema) para importar</span>"));
  } else {
    resumo->setText(QStringLiteral("Pronto para importar <b>%1 ponto(s)</b>%2")
                        .arg(br.toString(n),
                             resultado.flutuantes > 0
                                 ? QStringLiteral(" <span style='color:#b06a00'>(%1 FLOAT)</span>").arg(resultado.flutuantes)
                                 : QString()));
  }
  previa->update();
}

void ImportPontosDialog::Previa::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0x10140f));
  if (!fonte) return;
  const ImportPontos::Resultado& r = fonte();
  p.setPen(QColor(0xc9d6b8));
  QFont f = font();
  f.setPointSizeF(8);
  p.setFont(f);
  const QRect texto = rect().adjusted(8, 4, -8, -4);
  p.drawText(texto, Qt::AlignRight | Qt::AlignTop, QStringLiteral("N ↑"));
  if (r.pontos.empty()) {
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("sem pontos válidos"));
    return;
  }
  double minE = r.pontos.front().e, maxE = minE, minN = r.pontos.front().n, maxN = minN;
  for (const ImportPontos::Ponto& q : r.pontos) {
    minE = qMin(minE, q.e);
    maxE = qMax(maxE, q.e);
    minN = qMin(minN, q.n);
    maxN = qMax(maxN, q.n);
  }
  // The floor keeps the scale's division defined when all points share one Este or one Norte, as a
  // single point does.
  const double spanE = qMax(maxE - minE, 0.000001);
  const double spanN = qMax(maxN - minN, 0.000001);
  const size_t total = r.pontos.size();
  const double raio = total > 500 ? 1 : total > 50 ? 2 : 3.5;
  const double W = width(), H = height();
  // One scale serves both axes, so the shape is not distorted, and the smaller ratio makes both
  // spans fit. In a 428 × 240 widget, 1000 m by 200 m gives min(200/200, 400/1000) = 0.4, a
  // drawing of 400 × 80 with x0 = 14 and y0 = 78.
  const double s = qMin((H - 40) / spanN, (W - 28) / spanE);
  const double x0 = ((W - 28) - spanE * s) / 2 + 14;
  const double y0 = ((H - 40) - spanN * s) / 2 + 18;
  p.setPen(Qt::NoPen);
  const QColor verde(0x9cc31f), laranja(0xf0a020);
  for (const ImportPontos::Ponto& q : r.pontos) {
    // Widget y grows downwards, so Norte is measured from maxN to put north at the top.
    const QPointF c(x0 + (q.e - minE) * s, y0 + (maxN - q.n) * s);
    p.setBrush(q.flutuante ? laranja : verde);
    const double rr = q.flutuante ? raio + 1 : raio;
    p.drawEllipse(c, rr, rr);
  }
  p.setPen(QColor(0xc9d6b8));
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // The label uses the real extents, not the floored spans, so a single point reads 0 × 0 m.
  p.drawText(texto, Qt::AlignLeft | Qt::AlignBottom,
             QStringLiteral("%1 pontos · %2 × %3 m")
                 .arg(br.toString(qlonglong(total)), br.toString(maxE - minE, 'f', 0), br.toString(maxN - minN, 'f', 0)));
}
