// The felled-tree scaling tab of step 4: the trees of one material with their sections, the
// engine's volumes and form factors, the fits they allow and the felling plan per DAP class.
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "base/MrvdDoubleSpinBox.h"
#include "base/TextContrast.h"
#include "forest/Ajustes.h"
#include "forest/Cubagem.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Motor.h"
#include "forest/Operacoes.h"
#include "forest/RelatorioNum.h"

using namespace JanelaComum;
using Relatorio::num;

namespace {

// Default sections climb in 2 m steps; no felled tree is taller than this.
constexpr double kAlturaMaximaSecoes = 200.0;

// Cells made here stay editable, since a new table item is editable by default. Used alone, as in
// the spare section rows, it gives a cell with text but no stored value.
QTableWidgetItem* editavelDireita(const QString& texto) {
  auto* it = new QTableWidgetItem(texto);
  it->setTextAlignment(int(Qt::AlignRight | Qt::AlignVCenter));
  return it;
}

// A figure's cell: shown with `casas` decimals, blank when `vazio`, the value itself kept.
QTableWidgetItem* editavelValor(double valor, int casas, bool vazio) {
  // The text is rounded for display while the stored value keeps full precision: 12.345 m at one
  // decimal shows a single decimal but is still read back as 12.345. A blank cell stores nothing,
  // which is how an absent figure differs from a real zero.
  QTableWidgetItem* it = editavelDireita(vazio ? QString() : num(valor, casas));
  if (!vazio) guardarValor(it, valor);
  return it;
}

// Returns the diameter over bark and writes the one under bark to `semCasca`, both as text in cm.
// Bark is in mm and is taken off both sides, hence 2 * casca / 10. A circumference of 62.8 cm with
// 5 mm of bark gives 62.8 / π = 19.99 over bark and 19.99 - 1.0 = 18.99 under it.
QString diametros(double medida, double casca, bool circ, QString* semCasca) {
  // An unmeasured section leaves both diameter cells blank instead of showing zeros.
  if (medida <= 0) {
    *semCasca = QString();
    return QString();
  }
  const double d = circ ? medida / M_PI : medida;
  *semCasca = num(std::max(0.0, d - 2 * casca / 10), 2);
  return num(d, 2);
}

}  // namespace

// Builds the widgets and connects them, but puts no project data in: the lists stay empty until
// preencherCubagem runs. The handlers that react to table, combo and check box signals test
// `carregando`, because the fill methods set those same widgets and must not be taken for the user
// typing.
QWidget* JanelaDuduridez::abaCubagem() {
  auto* aba = new QWidget;
  auto* v = new QVBoxLayout(aba);
  v->setContentsMargins(8, 8, 8, 8);
  auto* topo = new QHBoxLayout;
  topo->addWidget(new QLabel(QStringLiteral("Material:")));
  materialCubagem = new QComboBox;
  materialCubagem->setObjectName(QStringLiteral("materialCubagem"));
  materialCubagem->setMinimumWidth(180);
  topo->addWidget(materialCubagem);
  ampClasse = new MrvdDoubleSpinBox;
  ampClasse->setObjectName(QStringLiteral("ampClasse"));
  ampClasse->setRange(1, 10);
  ampClasse->setDecimals(0);
  // The class width is read only when the suggestion button is pressed; changing it does not redo
  // a suggestion already on screen.
  ampClasse->setValue(2);
  ampClasse->setPrefix(QStringLiteral("classes de "));
  ampClasse->setSuffix(QStringLiteral(" cm"));
  topo->addWidget(ampClasse);
  auto* sugerir = new QPushButton(QStringLiteral("Sugerir árvores por classe de DAP"));
  sugerir->setObjectName(QStringLiteral("sugerirCubagem"));
  topo->addWidget(sugerir);
  topo->addStretch();
  circunferencia = new QCheckBox(QStringLiteral("Medida em circunferência"));
  circunferencia->setObjectName(QStringLiteral("circunferencia"));
  // Set before the signal is connected, so it touches no tree. It is the starting choice that
  // novaCubada copies into a new tree.
  circunferencia->setChecked(true);
  topo->addWidget(circunferencia);
  v->addLayout(topo);
  sugestaoCubagem = new QLabel;
  sugestaoCubagem->setObjectName(QStringLiteral("sugestaoCubagem"));
  sugestaoCubagem->setWordWrap(true);
  v->addWidget(sugestaoCubagem);

  auto* divisor = new QSplitter(Qt::Horizontal);
  auto* esquerda = new QWidget;
  auto* ev = new QVBoxLayout(esquerda);
  ev->setContentsMargins(0, 0, 0, 0);
  tabCubadas =
      novaTabela(QStringLiteral("tabCubadas"),
                 {QStringLiteral("Árvore"), QStringLiteral("Talhão"), QStringLiteral("DAP (cm)"),
                  QStringLiteral("Ht (m)"), QStringLiteral("V c/c (m³)"),
                  QStringLiteral("V s/c (m³)"), QStringLiteral("f")});
  JanelaComum::colunasDeNomes(tabCubadas, {1});
  ev->addWidget(tabCubadas, 1);
  auto* be = new QHBoxLayout;
  auto* nova = new QPushButton(QStringLiteral("Nova árvore"));
  nova->setObjectName(QStringLiteral("novaCubada"));
  auto* apagar = new QPushButton(QStringLiteral("Apagar árvore"));
  apagar->setObjectName(QStringLiteral("apagarCubada"));
  be->addWidget(nova);
  be->addWidget(apagar);
  be->addStretch();
  ev->addLayout(be);
  auto* direita = new QWidget;
  auto* dv = new QVBoxLayout(direita);
  dv->setContentsMargins(0, 0, 0, 0);
  tabSecoes = novaTabela(
      QStringLiteral("tabSecoes"),
      {QStringLiteral("Altura (m)"), QStringLiteral("Circ. c/c (cm)"), QStringLiteral("Casca (mm)"),
       QStringLiteral("Diâm. c/c (cm)"), QStringLiteral("Diâm. s/c (cm)")});
  tabSecoes->setSelectionBehavior(QAbstractItemView::SelectItems);
  // With the last column stretched, the header would be as long as the table is wide, and the
  // minimum width measured from it below would follow the current width instead of what the
  // columns need.
  tabSecoes->horizontalHeader()->setStretchLastSection(false);
  // Every column of the sections in view: the table asks for their width, which the divider
  // keeps (the felled trees' names beside it break into lines instead). Measured again
  // whenever the columns are fitted: the look's type and padding count.
  const auto largura = [this, divisor] {
    // Setting the width can change the header's geometry and bring this lambda back; comparing
    // with the old minimum keeps an unchanged width from refreshing the divider again.
    const int antes = tabSecoes->minimumWidth();
    // Room for the vertical scroll bar is counted even while it is hidden, so its appearance does
    // not cover the last column.
    tabSecoes->setMinimumWidth(tabSecoes->horizontalHeader()->length() +
                               2 * tabSecoes->frameWidth() +
                               tabSecoes->verticalScrollBar()->sizeHint().width());
    // The divider gives its side that width at once, not only at its next move.
    if (tabSecoes->minimumWidth() != antes) divisor->refresh();
  };
  connect(tabSecoes->horizontalHeader(), &QHeaderView::sectionResized, this, largura);
  connect(tabSecoes->horizontalHeader(), &QHeaderView::geometriesChanged, this, largura);
  dv->addWidget(tabSecoes, 1);
  auto* bd = new QHBoxLayout;
  auto* padrao = new QPushButton(QStringLiteral("Seções padrão"));
  padrao->setObjectName(QStringLiteral("secoesPadrao"));
  padrao->setToolTip(
      QStringLiteral("0,1 · 0,3 · 0,7 · 1,0 · 1,3 · 2 m e depois de 2 em 2 m até a altura total"));
  bd->addWidget(padrao);
  bd->addStretch();
  dv->addLayout(bd);
  divisor->addWidget(esquerda);
  divisor->addWidget(direita);
  divisor->setSizes({640, 560});
  // Index 1 is the sections side, which takes the extra width when the window grows.
  divisor->setStretchFactor(1, 1);
  v->addWidget(divisor, 1);
  avisosCubagem = new QLabel;
  avisosCubagem->setObjectName(QStringLiteral("avisosCubagem"));
  avisosCubagem->setWordWrap(true);
  avisosCubagem->setStyleSheet(TextContrast::hintStyle("#ef5350"));
  v->addWidget(avisosCubagem);
  ajusteCubagem = new QLabel;
  ajusteCubagem->setObjectName(QStringLiteral("ajusteCubagem"));
  ajusteCubagem->setWordWrap(true);
  v->addWidget(ajusteCubagem);
  v->addWidget(
      nota(QStringLiteral("Volume da árvore por Smalian (seções) + cone da ponta. Com 5 ou mais "
                          "árvores do material a Schumacher-Hall é "
                          "ajustada (escolha \"Ajustada na cubagem\" na equação de volume); com 3 "
                          "ou mais, o afilamento (polinômio do 5º "
                          "grau) libera o sortimento.")));

  // preencherCubagem clears and refills this combo, which emits the same signal; without the guard
  // the fill would start itself again halfway through.
  connect(materialCubagem, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    if (!carregando) preencherCubagem();
  });
  // This also fires when the cursor moves along the same row, so the sections are rebuilt from the
  // project then too. That loses no section already stored, as lerSecoes writes each accepted edit
  // straight to the project.
  connect(tabCubadas, &QTableWidget::currentCellChanged, this, [this] {
    if (!carregando) mostrarSecoes();
  });
  connect(tabCubadas, &QTableWidget::cellChanged, this, [this](int r, int c) {
    if (!carregando) cubadaMudou(r, c);
  });
  connect(tabSecoes, &QTableWidget::cellChanged, this, [this](int r, int c) {
    if (!carregando) lerSecoes(r, c);
  });
  // The flag changes how the stored measures are read, not the measures themselves: 62.8 is a
  // diameter of 19.99 cm when ticked and of 62.8 cm when not. DAP and volumes follow from it,
  // hence the full refill. With no tree selected, the box only sets the choice for the next new
  // tree.
  connect(circunferencia, &QCheckBox::toggled, this, [this](bool s) {
    if (carregando) return;
    const int i = indiceCubada(tabCubadas->currentRow());
    if (i < 0) return;
    projeto.dados.cubagem[i].circ = s;
    alterou();
    preencherCubagem();
  });
  connect(nova, &QPushButton::clicked, this, [this] { novaCubada(); });
  connect(apagar, &QPushButton::clicked, this, [this] {
    const int i = indiceCubada(tabCubadas->currentRow());
    if (i < 0) return;
    // Removing a tree shifts the index of those after it, so the indices kept in the rows are
    // stale until preencherCubagem below rebuilds the table.
    projeto.dados.cubagem.removeAt(i);
    alterou();
    preencherCubagem();
  });
  connect(padrao, &QPushButton::clicked, this, [this] { secoesPadrao(); });
  connect(sugerir, &QPushButton::clicked, this, [this] { sugerirCubagem(); });
  return aba;
}

// Turns a row of the felled-tree table into an index of projeto.dados.cubagem, or -1 when there is
// none. The two differ because the table shows one material: with materials A, B, A in the list,
// row 1 of A is index 2. Callers must test for -1 before indexing.
int JanelaDuduridez::indiceCubada(int linha) const {
  if (linha < 0 || !tabCubadas->item(linha, 0)) return -1;
  bool ok = false;
  const int i = tabCubadas->item(linha, 0)->data(Qt::UserRole).toInt(&ok);
  return ok && i >= 0 && i < projeto.dados.cubagem.size() ? i : -1;
}

// Rebuilds the tab from the project: materials first, then the trees of the chosen one, then the
// sections of the current tree and the fits. The order matters, since each part reads the
// selection left by the one before. Rows are replaced, so it must not run inside a signal of an
// item being edited; cubadaMudou defers it for that reason.
void JanelaDuduridez::preencherCubagem() {
  carregando = true;
  const QString antes = materialCubagem->currentText();
  materialCubagem->clear();
  materialCubagem->addItems(Lumbrasi::materiais(projeto));
  const int k = materialCubagem->findText(antes, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // If the former material is gone, the combo stays on the first entry, which it selected when it
  // was filled.
  if (k >= 0) materialCubagem->setCurrentIndex(k);
  const QString material = materialCubagem->currentText();
  // Read before the rows are cleared, as clearing them loses the current row.
  const int linhaAntes = tabCubadas->currentRow();
  const JanelaComum::Preenchimento preencheTabCubadas(tabCubadas);
  tabCubadas->setRowCount(0);
  const auto& lista = projeto.dados.cubagem;
  for (int i = 0; i < lista.size(); ++i) {
    const Inventario::ArvoreCubada& a = lista[i];
    if (a.material != material) continue;
    const int r = tabCubadas->rowCount();
    tabCubadas->insertRow(r);
    auto* id = new QTableWidgetItem(a.id);
    // The index into the full list travels with the row; indiceCubada reads it back.
    id->setData(Qt::UserRole, i);
    tabCubadas->setItem(r, 0, id);
    tabCubadas->setItem(r, 1, new QTableWidgetItem(a.talhao));
    const Inventario::ResultadoCubagem c = Inventario::cubar(a);
    // DAP has its own test, apart from `c.ok`: a tree whose volume cannot be worked out may still
    // show its diameter.
    tabCubadas->setItem(r, 2, fixo(c.dap > 0 ? num(c.dap, 1) : QStringLiteral("—"), true));
    tabCubadas->setItem(r, 3, editavelValor(a.ht, 1, a.ht <= 0));
    tabCubadas->setItem(r, 4, fixo(c.ok ? num(c.vcc, 4) : QStringLiteral("—"), true));
    tabCubadas->setItem(r, 5, fixo(c.ok ? num(c.vsc, 4) : QStringLiteral("—"), true));
    tabCubadas->setItem(r, 6, fixo(c.ok ? num(c.fatorForma, 3) : QStringLiteral("—"), true));
  }
  // Keeps the cursor near where it was: after deleting row 4 of five, the clamp gives row 3, and a
  // former row of -1 becomes 0.
  if (tabCubadas->rowCount() > 0)
    tabCubadas->setCurrentCell(std::clamp(linhaAntes, 0, tabCubadas->rowCount() - 1), 0);
  // Released before the calls below, because mostrarSecoes raises and lowers the flag itself. The
  // selection made above was silent, so the sections have to be asked for here.
  carregando = false;
  mostrarSecoes();
  atualizarCubagemResultados();
}

// Shows the sections of the current felled tree, or an empty table when no tree is selected. It
// only reads the project; edits go back through lerSecoes. `carregando` must be lowered on both
// ways out, or the tab would stop answering to edits.
void JanelaDuduridez::mostrarSecoes() {
  carregando = true;
  const JanelaComum::Preenchimento preencheTabSecoes(tabSecoes);
  tabSecoes->setRowCount(0);
  const int i = indiceCubada(tabCubadas->currentRow());
  if (i < 0) {
    carregando = false;
    return;
  }
  const Inventario::ArvoreCubada& a = projeto.dados.cubagem[i];
  // The box now shows this tree's own setting; `carregando` keeps its toggled handler from writing
  // back to the project.
  circunferencia->setChecked(a.circ);
  tabSecoes->setHorizontalHeaderItem(
      1, new QTableWidgetItem(a.circ ? QStringLiteral("Circ. c/c (cm)")
                                     : QStringLiteral("Diâm. c/c (cm)")));
  // A copy is sorted by height, so the order in the project is untouched. The stable sort keeps
  // sections of equal height in their stored order.
  QVector<Inventario::Secao> secoes = a.secoes;
  std::stable_sort(
      secoes.begin(), secoes.end(),
      [](const Inventario::Secao& x, const Inventario::Secao& y) { return x.h < y.h; });
  // Five blank rows follow the sections for new ones. A height typed in one of them makes it a
  // section in lerSecoes; more blank rows come the next time the table is rebuilt.
  tabSecoes->setRowCount(int(secoes.size()) + 5);
  for (int r = 0; r < tabSecoes->rowCount(); ++r) {
    if (r < secoes.size()) {
      const Inventario::Secao& s = secoes[r];
      // Height is never blanked, since 0 m is a valid position on the stem, while a measure or
      // bark of zero below means not filled in.
      tabSecoes->setItem(r, 0, editavelValor(s.h, 2, false));
      tabSecoes->setItem(r, 1, editavelValor(s.med, 1, s.med <= 0));
      tabSecoes->setItem(r, 2, editavelValor(s.casca, 1, s.casca <= 0));
      QString semCasca;
      const QString comCasca = diametros(s.med, s.casca, a.circ, &semCasca);
      tabSecoes->setItem(r, 3, fixo(comCasca, true));
      tabSecoes->setItem(r, 4, fixo(semCasca, true));
    } else {
      for (int c = 0; c < 3; ++c) tabSecoes->setItem(r, c, editavelDireita(QString()));
      tabSecoes->setItem(r, 3, fixo(QString(), true));
      tabSecoes->setItem(r, 4, fixo(QString(), true));
    }
  }
  carregando = false;
}

// Takes one edited cell, then rebuilds the whole section list of the current tree and refreshes
// the figures that depend on it. Both tables are updated in place rather than refilled, so the
// item whose signal is running is not deleted and the cursor stays put.
void JanelaDuduridez::lerSecoes(int linha, int coluna) {
  const int i = indiceCubada(tabCubadas->currentRow());
  if (i < 0) return;
  // The cell typed in is read once, here; every section is then made of the values the cells
  // keep, never of their rounded text read back.
  if (QTableWidgetItem* it = tabSecoes->item(linha, coluna); it && coluna >= 0 && coluna < 3) {
    const QString digitado = it->text().trimmed();
    double v = 0;
    const QString motivo = recusaDigitado(digitado, coluna == 1, &v);
    if (!motivo.isEmpty()) {
      // A refused entry leaves the project alone: the cell returns to its former value, or to
      // blank if it had none. Heights are shown with two decimals, the other columns with one, as
      // mostrarSecoes does.
      double antes = 0;
      const bool tinha = valorAnterior(it, &antes);
      valorRecusado(ondeNaTabela(tabSecoes, QStringLiteral("seção %1").arg(linha + 1), coluna),
                    motivo, tinha ? num(antes, coluna == 0 ? 2 : 1) : QString());
      // Without the flag, putting the old text back would emit cellChanged and enter this method
      // again.
      carregando = true;
      it->setText(tinha ? num(antes, coluna == 0 ? 2 : 1) : QString());
      carregando = false;
      return;
    }
    // Changing an item's data can emit cellChanged as well; the blocker covers only this block,
    // and the later text updates rely on `carregando`.
    const QSignalBlocker bloqueio(tabSecoes);
    if (digitado.isEmpty())
      apagarValor(it);
    else
      guardarValor(it, v);
  }
  QVector<Inventario::Secao> secoes;
  for (int r = 0; r < tabSecoes->rowCount(); ++r) {
    // The height decides whether a row is a section. A circumference typed first in a blank row
    // waits in its cell and joins the list when the height is given; clearing a height drops that
    // section from the project.
    if (!temValor(tabSecoes->item(r, 0))) continue;
    secoes.append({valorGuardado(tabSecoes->item(r, 0)), valorGuardado(tabSecoes->item(r, 1)),
                   valorGuardado(tabSecoes->item(r, 2))});
  }
  Inventario::ArvoreCubada& a = projeto.dados.cubagem[i];
  a.secoes = secoes;
  alterou();
  const Inventario::ResultadoCubagem c = Inventario::cubar(a);
  carregando = true;
  // Height, column 3, is left out because it is typed by the user and does not come from the
  // sections.
  const int linhaCubada = tabCubadas->currentRow();
  tabCubadas->item(linhaCubada, 2)->setText(c.dap > 0 ? num(c.dap, 1) : QStringLiteral("—"));
  tabCubadas->item(linhaCubada, 4)->setText(c.ok ? num(c.vcc, 4) : QStringLiteral("—"));
  tabCubadas->item(linhaCubada, 5)->setText(c.ok ? num(c.vsc, 4) : QStringLiteral("—"));
  tabCubadas->item(linhaCubada, 6)->setText(c.ok ? num(c.fatorForma, 3) : QStringLiteral("—"));
  // All rows are redone, not only the edited one, from the stored values, so no rounding of the
  // displayed text enters the diameters.
  for (int r = 0; r < tabSecoes->rowCount(); ++r) {
    QString semCasca;
    const QString comCasca = diametros(valorGuardado(tabSecoes->item(r, 1)),
                                       valorGuardado(tabSecoes->item(r, 2)), a.circ, &semCasca);
    if (tabSecoes->item(r, 3)) tabSecoes->item(r, 3)->setText(comCasca);
    if (tabSecoes->item(r, 4)) tabSecoes->item(r, 4)->setText(semCasca);
  }
  carregando = false;
  atualizarCubagemResultados();
}

// Handles edits to name, stand and total height; the other columns are computed and ignored here.
// Only a height alters the tree's computed row, so only it leads to a refill.
void JanelaDuduridez::cubadaMudou(int linha, int coluna) {
  const int i = indiceCubada(linha);
  if (i < 0) return;
  Inventario::ArvoreCubada& a = projeto.dados.cubagem[i];
  const QString texto =
      tabCubadas->item(linha, coluna) ? tabCubadas->item(linha, coluna)->text() : QString();
  if (coluna == 0 || coluna == 1) {
    (coluna == 0 ? a.id : a.talhao) = texto.trimmed();
    alterou();
    // The warnings quote the tree's name, so the text below the tables must follow a renaming.
    atualizarCubagemResultados();
  } else if (coluna == 3) {
    double v = 0;
    const QString motivo = recusaDigitado(texto.trimmed(), false, &v);
    if (!motivo.isEmpty()) {
      // `a.ht` is not changed here, so the refill queued below puts the former height back in the
      // cell.
      valorRecusado(ondeNaTabela(tabCubadas, QStringLiteral("árvore %1").arg(a.id), coluna), motivo,
                    a.ht > 0 ? num(a.ht, 1) : QString());
    } else {
      a.ht = v;
      alterou();
    }
    // The table is rebuilt once the edited item's signal has returned.
    QTimer::singleShot(0, this, [this, linha, coluna] {
      preencherCubagem();
      // The refill leaves the cursor in column 0; this returns it to the edited cell, provided the
      // row still exists.
      if (linha < tabCubadas->rowCount()) tabCubadas->setCurrentCell(linha, coluna);
    });
  }
}

// Adds an empty tree to the chosen material and leaves the cursor on its height. A material is
// required, since the table lists trees by it and a tree without one would not appear under any
// named material.
void JanelaDuduridez::novaCubada() {
  const QString material = materialCubagem->currentText();
  if (material.isEmpty()) {
    mensagem(QStringLiteral("Preencha a espécie/material dos talhões (passo 1)."), false);
    return;
  }
  auto& lista = projeto.dados.cubagem;
  // The number is one more than the trees this material already has: two existing trees give C-03,
  // eleven give C-12. Numbering is separate for each material.
  int n = 1;
  if (!lista.isEmpty())
    n = 1 + int(std::count_if(lista.begin(), lista.end(), [&](const Inventario::ArvoreCubada& a) {
          return a.material == material;
        }));
  Inventario::ArvoreCubada a;
  a.id = QStringLiteral("C-%1").arg(n, 2, 10, QLatin1Char('0'));
  // The first stand with this material is proposed; the user can type another in the table.
  for (const Inventario::Estrato& e : projeto.dados.estratos)
    if (Lumbrasi::chaveMaterial(e) == material) {
      a.talhao = e.nome;
      break;
    }
  a.material = material;
  a.circ = circunferencia->isChecked();
  lista.append(a);
  alterou();
  preencherCubagem();
  // The tree was appended to the list and the table follows list order, so its row is the last
  // one.
  if (tabCubadas->rowCount() > 0) tabCubadas->setCurrentCell(tabCubadas->rowCount() - 1, 3);
}

// Fills in the standard heights missing from the current tree while keeping the sections it
// already has, with their measures. The map orders everything by height, and if two stored
// sections share a height the later one stays.
void JanelaDuduridez::secoesPadrao() {
  const int i = indiceCubada(tabCubadas->currentRow());
  if (i < 0) return;
  Inventario::ArvoreCubada& a = projeto.dados.cubagem[i];
  QMap<double, Inventario::Secao> porAltura;
  for (const Inventario::Secao& s : a.secoes) porAltura.insert(s.h, s);
  QVector<double> alturas = {0.1, 0.3, 0.7, 1.0, 1.3, 2.0};
  // Even heights below the total height, and never past the tallest tree there is.
  const double limite = a.ht > 0 ? std::min(a.ht, kAlturaMaximaSecoes) : 30.0;
  if (a.ht > 4 || a.ht <= 0)
    for (double h = 4; h < limite; h += 2) alturas << h;
  // Added heights carry zero measure and bark, which mostrarSecoes shows as blank cells to fill
  // in.
  for (double h : alturas)
    if (!porAltura.contains(h)) porAltura.insert(h, {h, 0, 0});
  a.secoes = QVector<Inventario::Secao>(porAltura.begin(), porAltura.end());
  alterou();
  mostrarSecoes();
}

// Compares the DAPs measured in the material's plots with the trees already felled and writes how
// many to fell per class. It only sets a label; nothing is added to the project.
void JanelaDuduridez::sugerirCubagem() {
  const QString material = materialCubagem->currentText();
  QVector<double> daps;
  for (const Inventario::Parcela& pc : projeto.dados.parcelas) {
    const Inventario::Estrato* estrato = nullptr;
    for (const Inventario::Estrato& e : projeto.dados.estratos)
      if (e.nome == pc.talhao) estrato = &e;
    // A plot whose stand is not found has no known material, so it counts only when no material is
    // chosen.
    const bool conta = estrato ? Lumbrasi::chaveMaterial(*estrato) == material : material.isEmpty();
    if (!conta) continue;
    for (const Inventario::Arvore& t : pc.arvores)
      if (Inventario::viva(t.sit) && t.medida > 0)
        daps << Inventario::dapDe(t.medida, projeto.dados.cfg);
  }
  if (daps.isEmpty()) {
    sugestaoCubagem->setText(QStringLiteral(
        "Meça as parcelas primeiro: a sugestão usa a distribuição de diâmetros do inventário."));
    return;
  }
  QVector<double> cubadas;
  const QVector<Inventario::ArvoreCubada> doMaterial = Lumbrasi::cubadas(projeto, material);
  for (const Inventario::ArvoreCubada& a : doMaterial)
    if (a.dap() > 0) cubadas << a.dap();
  const QVector<Inventario::ClasseCubagem> classes =
      Inventario::sugerirCubagem(daps, ampClasse->value(), 30, cubadas);
  // A felled tree counted in no class is named, never dropped from the "já" counts unsaid:
  // its DAP lies outside every class of the inventory's trees, or it has none.
  QStringList foraDasClasses;
  for (const Inventario::ArvoreCubada& a : doMaterial) {
    const double d = a.dap();
    const QString nome = a.id.isEmpty() ? QStringLiteral("sem nome") : a.id;
    // Written as a negation so that a DAP that is not a number is caught here too, before the
    // search below.
    if (!(d > 0)) {
      foraDasClasses << QStringLiteral("%1 (sem DAP: nenhuma seção de cada lado de 1,3 m)")
                            .arg(nome.toHtmlEscaped());
      continue;
    }
    // Finds the first class starting above `d`, so the one before it is the only candidate; this
    // needs the classes in rising order. With classes 10–12 and 12–14, a DAP of 12 falls in the
    // second, 15 fails its upper limit, and 9 gives the first iterator, which has no class before
    // it.
    const auto it =
        std::upper_bound(classes.cbegin(), classes.cend(), d,
                         [](double v, const Inventario::ClasseCubagem& c) { return v < c.de; });
    if (it == classes.cbegin() || !(d < std::prev(it)->ate))
      foraDasClasses << QStringLiteral("%1 (DAP %2 cm)").arg(nome.toHtmlEscaped(), num(d, 1));
  }
  QStringList textos;
  int total = 0;
  for (const Inventario::ClasseCubagem& c : classes) {
    textos << QStringLiteral("%1–%2 cm: <b>%3</b>%4")
                  .arg(num(c.de, 0), num(c.ate, 0))
                  .arg(c.sugeridas)
                  .arg(c.cubadas > 0 ? QStringLiteral(" (já %1)").arg(c.cubadas) : QString());
    total += c.sugeridas;
  }
  QString fora;
  if (!foraDasClasses.isEmpty())
    fora = QStringLiteral(
               "<br>%1 árvore(s) cubada(s) fora de todas as classes (não contadas em "
               "“já”): %2")
               .arg(foraDasClasses.size())
               .arg(foraDasClasses.join(QStringLiteral(", ")));
  // The three texts go in through a single arg call, so a percent sign and digit inside a material
  // or tree name is not taken for another placeholder. Names are escaped because the label holds
  // HTML.
  sugestaoCubagem->setText(
      QStringLiteral("Cubar <b>%1 árvores</b> de %2, por classe de DAP: %3%4")
          .arg(total)
          .arg(material.toHtmlEscaped(), textos.join(QStringLiteral(" · ")), fora));
}

// Recomputes the warnings and fits for the chosen material from the project, not from the table
// cells, so it is correct right after an edit that did not refill the table.
void JanelaDuduridez::atualizarCubagemResultados() {
  const QString material = materialCubagem->currentText();
  const QVector<Inventario::ArvoreCubada> arvores = Lumbrasi::cubadas(projeto, material);
  QStringList avisos;
  int completas = 0;
  for (const Inventario::ArvoreCubada& a : arvores) {
    const Inventario::ResultadoCubagem c = Inventario::cubar(a);
    // Trees whose volume could not be computed are left out of the count, though their warnings
    // are still gathered.
    if (c.ok) ++completas;
    for (const QString& w : c.avisos) avisos << a.id + QStringLiteral(": ") + w;
  }
  // At most five warnings are shown, in tree order, to keep the label short; with none, it is
  // emptied.
  avisosCubagem->setText(avisos.mid(0, 5).join(QLatin1Char('\n')));
  QString texto = QStringLiteral("<b>%1 árvore(s) cubada(s)</b> de %2")
                      .arg(completas)
                      .arg(material.toHtmlEscaped());
  const Inventario::EquacaoVolume eq = Inventario::ajustarSchumacherHall(arvores, false);
  // An equation still based on a form factor means that no Schumacher-Hall fit came out, so the
  // minimum is shown instead of coefficients.
  if (eq.fatorDeForma)
    texto += QStringLiteral(" · equação de volume: mínimo de 5 árvores");
  else
    texto += QStringLiteral(
                 " · Equação de volume: <b>Schumacher-Hall</b> ln v = %1 + %2·ln DAP + %3·ln h · "
                 "R² %4 · Syx %5%")
                 .arg(num(eq.b0, 5), num(eq.b1, 5), num(eq.b2, 5), num(eq.r2, 4), num(eq.syx, 2));
  const Inventario::Afilamento af = Inventario::ajustarAfilamento(arvores);
  texto += af.ok ? QStringLiteral(" · Afilamento (5º grau): R² %1 — sortimento liberado")
                       .arg(num(af.r2, 4))
                 : QStringLiteral(" · afilamento (sortimento): mínimo de 3 árvores com seções");
  ajusteCubagem->setText(texto);
}
