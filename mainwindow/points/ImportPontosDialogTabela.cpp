// The point import dialog's column table: role combos over the first rows, removing and
// adding back columns, and the table's height limit.
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "mainwindow/NumberTexts.h"
#include "mainwindow/points/ImportPontosDialog.h"
#include "points/ImportPontosGrade.h"

using ImportPontos::Papel;

namespace {

// Gives the menu a taste of a column: the first cell that is not blank after trimming, or
// "(vazia)" when no row has one.
QString amostra(const ImportPontos::Tabela& t, int coluna) {
  for (const ImportPontos::Linha linha : t.linhas) {
    const QString c = linha.value(coluna).trimmed();
    if (c.isEmpty()) continue;
    // A text of 25 characters or more is cut to 22 plus the ellipsis, so 23 are shown; one of 24
    // stays whole.
    return c.size() >= 25 ? c.left(22) + QStringLiteral("…") : c;
  }
  return QStringLiteral("(vazia)");
}

}  // namespace

// Each comparison adds 0 or 1, so the result is the number of columns whose role is not Ignorar.
// Repeated Descricao columns count one by one.
int ImportPontosDialog::colunasEmUso() const {
  int n = 0;
  for (Papel p : papeisAtuais) n += p != ImportPontos::Ignorar;
  return n;
}

// Gives a column a role and rebuilds the table. Ignorar and Descricao may repeat; any other role
// belongs to one column, so the column that held it falls back to Ignorar and leaves the table. An
// index out of range changes nothing.
void ImportPontosDialog::definirPapel(int coluna, Papel papel) {
  if (coluna < 0 || coluna >= int(papeisAtuais.size())) return;
  if (papel != ImportPontos::Ignorar && papel != ImportPontos::Descricao)
    for (Papel& p : papeisAtuais)
      if (p == papel) p = ImportPontos::Ignorar;
  // Must come after the loop, which also clears this very column when it already holds the role.
  papeisAtuais[size_t(coluna)] = papel;
  montarTabela();
}

// Brings an ignored column back with its detected role. If none was detected, or another column
// already has it, the column becomes Descricao, which may repeat, so adding a column never takes a
// role from another.
void ImportPontosDialog::adicionarColuna(int coluna) {
  if (coluna < 0 || coluna >= int(papeisAtuais.size())) return;
  Papel candidato = coluna < int(mapeamento.detectados.size())
                        ? mapeamento.detectados[size_t(coluna)]
                        : ImportPontos::Ignorar;
  // Ignorar would leave the column hidden, and the click on the menu would seem to do nothing.
  if (candidato == ImportPontos::Ignorar) candidato = ImportPontos::Descricao;
  if (candidato != ImportPontos::Descricao)
    for (size_t i = 0; i < papeisAtuais.size(); ++i)
      if (int(i) != coluna && papeisAtuais[i] == candidato) candidato = ImportPontos::Descricao;
  papeisAtuais[size_t(coluna)] = candidato;
  montarTabela();
}

void ImportPontosDialog::abrirMenuColunas() {
  // Shown without blocking and deleted when it closes, so a test can find and drive it.
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("ipMenuColunas"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Only ignored columns are offered; the loop index is the column's index in the file, which
  // adicionarColuna expects.
  for (int i = 0; i < int(papeisAtuais.size()); ++i) {
    if (papeisAtuais[size_t(i)] != ImportPontos::Ignorar) continue;
    const Papel d = i < int(mapeamento.detectados.size()) ? mapeamento.detectados[size_t(i)]
                                                          : ImportPontos::Ignorar;
    const QString nome = i < tabela.cabecalho.size() ? tabela.cabecalho.at(i) : QString();
    // The three texts go into one arg call, so a "%2" inside a header or a cell is not taken for a
    // placeholder.
    const QString texto =
        QStringLiteral("%1   —   %2%3")
            .arg(nome, amostra(tabela, i),
                 d != ImportPontos::Ignorar ? QStringLiteral("   → ") + ImportPontos::nomePapel(d)
                                            : QString());
    QAction* a = menu->addAction(semAtalho(texto));
    // The menu closes before the rebuild runs; the action is never touched again.
    connect(
        a, &QAction::triggered, this, [this, i] { adicionarColuna(i); }, Qt::QueuedConnection);
  }
  // With nothing to add, one disabled line says so instead of an empty menu.
  if (menu->actions().isEmpty())
    menu->addAction(QStringLiteral("Todas as colunas já estão em uso"))->setEnabled(false);
  menu->popup(botaoAdicionar->mapToGlobal(QPoint(0, botaoAdicionar->height())));
}

// Makes sure a detected description column is in use: when no column has the role now, the first
// one detected as Descricao gets it in place of its current role. With none detected nothing
// changes, and the table is not rebuilt.
void ImportPontosDialog::regraDescricao() {
  for (Papel p : papeisAtuais)
    if (p == ImportPontos::Descricao) return;
  for (size_t i = 0; i < papeisAtuais.size() && i < mapeamento.detectados.size(); ++i) {
    if (mapeamento.detectados[i] == ImportPontos::Descricao) {
      papeisAtuais[i] = ImportPontos::Descricao;
      montarTabela();
      return;
    }
  }
}

// Rebuilds the whole table from papeisAtuais: model, role controls, column widths, notes and
// height. The role setters above end here. While ocupado is set, the handlers of the role controls
// return at once, so a rebuild cannot start another one.
void ImportPontosDialog::montarTabela() {
  ocupado = true;
  std::vector<int> visiveis;
  for (int i = 0; i < int(papeisAtuais.size()); ++i)
    if (papeisAtuais[size_t(i)] != ImportPontos::Ignorar) visiveis.push_back(i);
  const int total = int(tabela.linhas.size());

  // The combo or button whose signal led here may still be running: the view releases the
  // role controls through deleteLater when the model resets, and their signals are cut first.
  for (int c = 0; c < modelo->columnCount(); ++c)
    if (QWidget* w = grade->indexWidget(modelo->index(0, c)))
      for (QObject* o : w->findChildren<QObject*>()) o->disconnect(this);
  const bool claro = palette().color(QPalette::Base).lightness() > 127;
  modelo->definir(tabela, visiveis, papeisAtuais, claro);
  const int mostradas = modelo->mostradas();
  // Row 0 carries the role controls. Margins, strip and spacing take 2 + 3 + 2 + 3 = 10 of the 36
  // pixels, which leaves 26 for the combo.
  grade->setRowHeight(0, 36);

  // Ignorar is left out of the combos: a column is taken out with its ✕ button.
  const std::vector<Papel> papeisCombo = [] {
    std::vector<Papel> v;
    for (Papel p : ImportPontos::todosPapeis())
      if (p != ImportPontos::Ignorar) v.push_back(p);
    return v;
  }();

  for (int c = 0; c < int(visiveis.size()); ++c) {
    // The model counts visible columns only, while names and handlers use the file's index. With
    // columns 0, 2 and 5 visible, c = 1 stands for i = 2 and its combo is ipPapel2.
    const int i = visiveis[size_t(c)];
    const Papel r = papeisAtuais[size_t(i)];
    const QColor cor = ImportPontosGrade::corPapel(r);
    auto* topo = new QWidget;
    auto* v = new QVBoxLayout(topo);
    v->setContentsMargins(3, 2, 3, 3);
    v->setSpacing(2);
    auto* faixa = new QFrame(topo);
    faixa->setFixedHeight(3);
    faixa->setStyleSheet(
        QStringLiteral("QFrame{background:%1;border-radius:1px;}").arg(cor.name()));
    v->addWidget(faixa);
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* combo = new QComboBox(topo);
    combo->setObjectName(QStringLiteral("ipPapel%1").arg(i));
    for (Papel p : papeisCombo) combo->addItem(ImportPontos::nomePapel(p), int(p));
    combo->setCurrentIndex(combo->findData(int(r)));
    combo->view()->setMinimumWidth(130);
    // Lets the combo shrink to about four characters, so long role names do not widen the columns;
    // the popup list keeps its own minimum width.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
    h->addWidget(combo, 1);
    auto* tirar = new QToolButton(topo);
    tirar->setObjectName(QStringLiteral("ipTirar%1").arg(i));
    tirar->setText(QStringLiteral("✕"));
    tirar->setFixedWidth(20);
    tirar->setAutoRaise(true);
    tirar->setProperty("ipX", true);
    tirar->setStyleSheet(
        QStringLiteral("QToolButton{border:none;color:palette(placeholder-text);} "
                       "QToolButton:hover{color:#c0392b;}"));
    tirar->setToolTip(QStringLiteral("Tirar esta coluna (fica fora da importação)"));
    h->addWidget(tirar);
    v->addLayout(h);
    // The view takes ownership of the widget.
    grade->setIndexWidget(modelo->index(0, c), topo);
    // activated comes from the user's choice only, not from setCurrentIndex. The role is read from
    // the item data, because the list skips Ignorar and its positions are not role values.
    connect(combo, &QComboBox::activated, this, [this, i, combo](int indice) {
      if (ocupado) return;
      definirPapel(i, Papel(combo->itemData(indice).toInt()));
    });
    connect(tirar, &QToolButton::clicked, this, [this, i] {
      if (ocupado) return;
      definirPapel(i, ImportPontos::Ignorar);
    });
  }

  QHeaderView* hh = grade->horizontalHeader();
  hh->setMinimumSectionSize(60);
  // Up to 10 columns share the width. Beyond that each takes its content's width, at least 96
  // pixels, and the grid scrolls. Interactive has to be set first: a stretched section ignores
  // setColumnWidth.
  if (visiveis.size() > 10) {
    hh->setSectionResizeMode(QHeaderView::Interactive);
    grade->resizeColumnsToContents();
    for (int c = 0; c < modelo->columnCount(); ++c)
      if (grade->columnWidth(c) < 96) grade->setColumnWidth(c, 96);
  } else {
    hh->setSectionResizeMode(QHeaderView::Stretch);
  }

  rotuloUso->setText(QStringLiteral("<b>%1</b> de %2 colunas em uso")
                         .arg(brGrouped(colunasEmUso(), 0), brGrouped(tabela.colunas, 0)));
  QString nota = mostradas < total
                     ? QStringLiteral("mostrando as %1 primeiras de %2 linhas")
                           .arg(brGrouped(double(mostradas), 0), brGrouped(double(total), 0))
                     : QStringLiteral("mostrando as %1 linha(s)").arg(brGrouped(double(total), 0));
  if (ImportPontos::colunaStatus(tabela) >= 0)
    nota += QStringLiteral(" · em laranja: pontos FLOAT");
  notaGrade->setText(nota);

  // Needs the final rows and columns, so it runs after the model and the header are set.
  ajustarAlturaGrade();
  botaoAdicionar->setEnabled(colunasEmUso() < tabela.colunas);
  ocupado = false;
  atualizar();
}

// Caps the grid at the height of its content, so no blank area follows the last row. A header of
// 24, the role row of 36 and five rows of 22 give 24 + 2 + 36 + 110 = 172; the role row alone
// gives 62, raised to 120.
void ImportPontosDialog::ajustarAlturaGrade() {
  int altura = grade->horizontalHeader()->height() + 2;
  for (int r = 0; r < modelo->rowCount(); ++r) altura += grade->rowHeight(r);
  // The same limit of 10 columns as in montarTabela, above which a horizontal scroll bar can
  // appear.
  if (modelo->columnCount() > 10 && grade->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    altura += grade->horizontalScrollBar()->sizeHint().height();
  altura = qMax(altura, 120);
  grade->setMaximumHeight(altura);
  // The card's size hint contains the grid's hint, which is swapped for the new height: a card
  // hint of 300 with a grid hint of 192 and a height of 172 gives 280.
  if (QWidget* card = grade->parentWidget())
    if (QLayout* l = card->layout())
      card->setMaximumHeight(l->sizeHint().height() - grade->sizeHint().height() + altura);
}
