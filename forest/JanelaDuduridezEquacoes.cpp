// The volume-equation panel of step 4: one row per material with its kind and parameters.
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "forest/Ajustes.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Motor.h"
#include "forest/Operacoes.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;

namespace {

// Up to 8 significant digits, fixed or exponent, whichever is shorter; a decimal comma.
QString coeficiente(double v) {
  // Zero becomes an empty cell, so an unset coefficient does not read as a number. Otherwise
  // -10.123456789 gives "-10,123457" and 0.00001234 gives "1,234e-05".
  if (v == 0) return QString();
  return QString::number(v, 'g', 8).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Grey text goes with the missing edit flag, so the user sees which cells the row's current type
// leaves closed. Just that one flag is cleared; the item's other default flags stay. The caller
// hands the item to the table, which then owns it.
QTableWidgetItem* celula(const QString& texto, bool editavel) {
  auto* it = new QTableWidgetItem(texto);
  it->setTextAlignment(int(Qt::AlignRight | Qt::AlignVCenter));
  if (!editavel) {
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    it->setForeground(QColor(QStringLiteral("#777")));
  }
  return it;
}

}  // namespace

void JanelaDuduridez::montarPainelEquacoes() {
  tabEquacoes =
      novaTabela(QStringLiteral("tabEquacoes"),
                 {QStringLiteral("Material / espécie"), QStringLiteral("Tipo"), QStringLiteral("f"),
                  QStringLiteral("b0"), QStringLiteral("b1"), QStringLiteral("b2")});
  tabEquacoes->setSelectionMode(QAbstractItemView::NoSelection);
  tabEquacoes->horizontalHeader()->setStretchLastSection(false);
  tabEquacoes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  painelEquacoes->addWidget(tabEquacoes);
  painelEquacoes->addWidget(
      nota(QStringLiteral("Fator de forma: v = g · H · f.\nSchumacher-Hall: ln v = b0 + b1·ln DAP "
                          "+ b2·ln H (DAP em cm, H em m, "
                          "v em m³) — coeficientes do projeto ou da literatura para o material.")));
  // itemChanged is emitted for changes made by code as well as for typed ones, so code that fills
  // the table has to silence it or equacaoMudou would take the filling for edits.
  connect(tabEquacoes, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* it) { equacaoMudou(it->row(), it->column()); });
}

// Rebuilds the rows from the project instead of patching them, since a change of type alters which
// cells can be edited and what they show. It does nothing while the panel has not been built.
void JanelaDuduridez::atualizarEquacoes() {
  if (!tabEquacoes) return;
  carregando = true;
  const QSignalBlocker bloqueio(tabEquacoes);
  const JanelaComum::Preenchimento preencheTabEquacoes(tabEquacoes);
  tabEquacoes->setRowCount(0);
  for (const QString& material : Lumbrasi::materiais(projeto)) {
    // A material seen for the first time gets a stored equation with the project's default form
    // factor. Existing entries are left alone, so a rebuild keeps the user's values.
    if (!projeto.equacoes.contains(material)) {
      Lumbrasi::Equacao e;
      e.fator = projeto.dados.cfg.fatorForma;
      projeto.equacoes.insert(material, e);
    }
    const Lumbrasi::Equacao& e = projeto.equacoes[material];
    const int r = tabEquacoes->rowCount();
    tabEquacoes->insertRow(r);
    tabEquacoes->setItem(r, 0, fixo(material));
    auto* tipo = new QComboBox;
    tipo->setObjectName(QStringLiteral("tipoEquacao:") + material);
    tipo->addItems({QStringLiteral("Fator de forma"), QStringLiteral("Schumacher-Hall"),
                    QStringLiteral("Ajustada na cubagem")});
    // cubagem is tested before schumacher, matching the branch that fills the cells below. The
    // index is set before the signal is connected, so filling the row does not mark the project as
    // changed.
    tipo->setCurrentIndex(e.cubagem ? 2 : e.schumacher ? 1 : 0);
    tipo->setToolTip(
        QStringLiteral("Ajustada na cubagem: Schumacher-Hall com as árvores da aba Cubagem "
                       "rigorosa (mínimo 5; até lá usa o fator de forma)"));
    // The material is captured by value because the loop variable is gone when the user picks a
    // type. Index 0 clears both flags, which means form factor; f and b0 to b2 stay stored, so
    // going back to an earlier type finds them again.
    connect(tipo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, material](int i) {
      Lumbrasi::Equacao& eq = projeto.equacoes[material];
      eq.schumacher = i == 1;
      eq.cubagem = i == 2;
      alterado = true;
      atualizarTitulo();
      // The combo that emits is deleted by the rebuild: rebuild once its signal has returned.
      QTimer::singleShot(0, this, [this] {
        atualizarEquacoes();
        carregarArvores();
      });
    });
    tabEquacoes->setCellWidget(r, 1, tipo);
    // These coefficients are fitted anew at each rebuild from the material's measured trees and
    // are shown without being written to the project. All four cells are closed to editing.
    if (e.cubagem) {
      const Inventario::EquacaoVolume ajuste =
          Inventario::ajustarSchumacherHall(Lumbrasi::cubadas(projeto, material), false);
      tabEquacoes->setItem(r, 2, celula(Relatorio::num(e.fator, 2), false));
      // When the fit falls back to the form factor there are no coefficients to show: b0 carries
      // the reason, b1 and b2 stay empty, and f shows the factor in use.
      const bool ok = !ajuste.fatorDeForma;
      tabEquacoes->setItem(
          r, 3, celula(ok ? coeficiente(ajuste.b0) : QStringLiteral("cubagem < 5"), false));
      tabEquacoes->setItem(r, 4, celula(ok ? coeficiente(ajuste.b1) : QString(), false));
      tabEquacoes->setItem(r, 5, celula(ok ? coeficiente(ajuste.b2) : QString(), false));
    } else {
      // f can be edited for the form factor, b0 to b2 for Schumacher-Hall; the two conditions are
      // opposites, so a row never has both open.
      tabEquacoes->setItem(r, 2, celula(Relatorio::num(e.fator, 2), !e.schumacher));
      tabEquacoes->setItem(r, 3, celula(coeficiente(e.b0), e.schumacher));
      tabEquacoes->setItem(r, 4, celula(coeficiente(e.b1), e.schumacher));
      tabEquacoes->setItem(r, 5, celula(coeficiente(e.b2), e.schumacher));
    }
  }
  if (tabEquacoes->rowCount() == 0) {
    tabEquacoes->insertRow(0);
    tabEquacoes->setItem(0, 0, fixo(QStringLiteral("(preencha Espécie/Material no passo 1)")));
  }
  carregando = false;
}

// Takes a typed cell into the project. The material's name in column 0 is the key to the equation,
// so that cell must hold the name exactly as the project has it.
void JanelaDuduridez::equacaoMudou(int linha, int coluna) {
  if (carregando || coluna < 2) return;
  const QTableWidgetItem* m = tabEquacoes->item(linha, 0);
  const QTableWidgetItem* it = tabEquacoes->item(linha, coluna);
  if (!m || !it) return;
  Lumbrasi::Equacao& e = projeto.equacoes[m->text()];
  double v = 0;
  QString motivo;
  if (!lerNumero(it->text(), &v, &motivo)) {
    // The number still stored is quoted in the message, in the same format as its cell. The
    // project is untouched and not marked as changed.
    const double antes = coluna == 2 ? e.fator : coluna == 3 ? e.b0 : coluna == 4 ? e.b1 : e.b2;
    valorRecusado(ondeNaTabela(tabEquacoes, m->text(), coluna), motivo,
                  coluna == 2 ? Relatorio::num(antes, 2) : coeficiente(antes));
    // The table shows the value kept again, once the edit has returned.
    QTimer::singleShot(0, this, [this] { atualizarEquacoes(); });
    return;
  }
  if (coluna == 2)
    e.fator = v;
  else if (coluna == 3)
    e.b0 = v;
  else if (coluna == 4)
    e.b1 = v;
  else
    e.b2 = v;
  alterado = true;
  atualizarTitulo();
  // The trees are reloaded because their volumes depend on the equation just changed.
  carregarArvores();
}
