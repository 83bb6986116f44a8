// The layer style dialog driven as a user would: the symbol layer list and its tools,
// the "Personalizado" renaming, the library tiles and the user's own styles.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "base/MrvdTestResponder.h"
#include "symbology/EstiloCamadaDialog.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

using namespace Simbologia;

namespace {

// Sets only the type and the line style; the other fields keep the defaults of Camada. Tests that
// compare whole layers, or expect a colour or thickness they never set, rest on those defaults.
Camada camada(Tipo t, Linha l = Simples) {
  Camada c;
  c.tipo = t;
  c.linha = l;
  return c;
}

// Index 0 is the lowest layer and the last one is the topmost, the reverse of the dialog's list.
// The three types differ on purpose, so a test can follow one layer by its type while it is moved.
// The name decides whether an edit turns it into a "Personalizado" one.
Simbolo tresCamadas(const QString& nome = QStringLiteral("Mata nativa")) {
  Simbolo s;
  s.nome = nome;
  s.camadas = {camada(Preenchimento), camada(PadraoLinhas), camada(Contorno, Cerca)};
  return s;
}

// Searches the whole child tree by type and object name. A missing child ends the run through
// qFatal, so callers use the result without a null check; QVERIFY would not do, since its bare
// return does not fit a function that returns a value.
template <class T>
T* filho(QObject* o, const QString& nome) {
  T* w = o->findChild<T*>(nome);
  if (!w) qFatal("sem %s", qPrintable(nome));
  return w;
}

// A button by its object name or, for those without one, by its text.
void clicar(QObject* o, const QString& nome) {
  // Object name and text are tested on the same pass, so the first button that matches either one
  // gets the click.
  for (QAbstractButton* b : o->findChildren<QAbstractButton*>())
    if (b->objectName() == nome || b->text() == nome) {
      // Returns right after the click: a click may rebuild the tile grid, and the remaining
      // pointers in this list could then refer to deleted buttons.
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  qFatal("sem botão %s", qPrintable(nome));
}

// visualItemRect answers in viewport coordinates, so the click has to go to the viewport and not
// to the list widget. The row must exist.
void clicarLinha(QListWidget* l, int linha) {
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(linha)).center());
}

// Answers the next modal input box once it shows, as a user typing into it.
void responderEntrada(const std::function<void(QInputDialog*)>& acao) {
  // Must be called before the click that opens the box: the modal loop blocks the clicking code,
  // and only a timer already running can act inside it. The timer has no parent and frees itself
  // once it has answered.
  auto* t = new QTimer;
  t->setInterval(10);
  QObject::connect(t, &QTimer::timeout, [t, acao] {
    // While no box is up, or another kind of modal widget is active, the cast gives null and the
    // timer simply tries again 10 ms later.
    if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      // Stopped before the answer is given, so that no later tick answers a second box.
      // deleteLater and not delete, because this lambda belongs to the connection of the very
      // timer that is calling it.
      t->stop();
      t->deleteLater();
      acao(d);
    }
  });
  t->start();
}

// All tiles share one object name. The pointers last only until the grid is rebuilt, so tests ask
// again after each step that may change it and do not keep the list.
QList<QToolButton*> tiles(EstiloCamadaDialog& d) {
  QList<QToolButton*> r;
  for (QToolButton* b : d.findChildren<QToolButton*>(QStringLiteral("estItem"))) r << b;
  return r;
}

// Reads the style name from a property because the visible text can be shorter: under the NBR
// filter it comes without its prefix.
QStringList nomesDosTiles(EstiloCamadaDialog& d) {
  QStringList r;
  for (QToolButton* b : tiles(d)) r << b->property("estiloNome").toString();
  return r;
}

// Several labels are called "ipDica", so the grid's hint is told apart by its first word. A null
// string means that neither hint is present; a hint with a new wording would need its beginning
// added here.
QString dicaDaGrade(EstiloCamadaDialog& d) {
  for (QLabel* l : d.findChildren<QLabel*>(QStringLiteral("ipDica")))
    if (l->text().startsWith("Nenhum") || l->text().startsWith("Nada")) return l->text();
  return QString();
}

}  // namespace

// Qt Test runs these slots in the order declared and calls init() before each test and before each
// data row, so every one starts with no saved styles. A slot ending in _data feeds the test whose
// name it extends.
class TstEstiloDialog : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void aberturaSemEstilo();
  void linhasEIndices();
  void linhasDasPropriedades_data();
  void linhasDasPropriedades();
  void personalizado_data();
  void personalizado();
  void ferramentasNosLimites();
  void adicionarPeloMenu();
  void rodape();
  void textoDaCor();
  void filtrosEBusca_data();
  void filtrosEBusca();
  void estiloDaBibliotecaComCamadaTravada();
  void usarDaBiblioteca();
  void gradeAcompanhaALargura();
  void salvarApagarExportarImportar();
  void exportacaoQueFalha();
  void importarQgis();

 private:
  // Receives both the redirected settings and the files the tests write, and is removed together
  // with the test object.
  QTemporaryDir pasta;
};

// Runs once, before any dialog exists. The order matters: QSettings::setPath has no effect on
// settings objects already created, and an invalid temporary folder would make the path
// meaningless, hence the check first.
void TstEstiloDialog::initTestCase() {
  QVERIFY(pasta.isValid());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path() + "/config");
}

// The dialog is built only to reach salvarMeusEstilos; storing an empty list clears what an
// earlier test or row saved. Without it the tile counts and the lists of saved styles would depend
// on the order of the tests.
void TstEstiloDialog::init() {
  EstiloCamadaDialog d("x", 0, Simbolo(), false);
  d.salvarMeusEstilos({});
}

// A default Simbolo stands for "no style yet": the dialog then starts from the first library
// entry, whose three layers fill the list with the topmost one selected.
void TstEstiloDialog::aberturaSemEstilo() {
  EstiloCamadaDialog d("Mata", 12, Simbolo(), false);
  QCOMPARE(d.windowTitle(), QStringLiteral("Estilo de Camada — Marvendo v1.0"));
  QCOMPARE(d.objectName(), QStringLiteral("estiloCamadaDialog"));
  // The heading is looked for among all labels of the top bar, so its position there may change
  // but its exact text, with layer name and object count, may not.
  bool achou = false;
  for (QLabel* l : filho<QWidget>(&d, "ipTopo")->findChildren<QLabel*>())
    achou |= l->text() == QStringLiteral("<b>Estilo de Camada</b> — Mata · 12 objeto(s)");
  QVERIFY(achou);
  QVERIFY(d.simbolo == biblioteca().first());
  auto* lista = filho<QListWidget>(&d, "estCamadas");
  QCOMPARE(lista->count(), 3);
  QCOMPARE(lista->currentRow(), 0);
  QCOMPARE(lista->item(0)->text(), QStringLiteral("Contorno: linha simples"));
  // The last constructor argument tells whether objects are selected. With false the target combo
  // is disabled and the answer stays "whole layer"; the second dialog below passes true and can
  // switch to index 1, the selection.
  QVERIFY(!filho<QComboBox>(&d, "estAplicarEm")->isEnabled());
  QVERIFY(!d.aplicarNaSelecao());
  // The offscreen screen is 800 x 800: 92 % and 90 % of it, centred.
  QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
  QCOMPARE(d.minimumSize(), QSize(720, 480));
  // 800 x 0.92 = 736 and 800 x 0.90 = 720; centring leaves (800 - 736) / 2 = 32 on the left and
  // (800 - 720) / 2 = 40 above. The minimum size is smaller in both directions and so does not
  // interfere.
  QCOMPARE(d.size(), QSize(736, 720));
  QCOMPARE(d.pos(), QPoint(32, 40));

  EstiloCamadaDialog comSelecao("Mata", 12, Simbolo(), true);
  auto* em = filho<QComboBox>(&comSelecao, "estAplicarEm");
  QVERIFY(em->isEnabled());
  em->setCurrentIndex(1);
  QVERIFY(comSelecao.aplicarNaSelecao());
}

// Row and layer index run in opposite directions: row = count - 1 - index. With three layers the
// locked one at index 0 is shown in row 2, the hidden one at index 1 in row 1 and the fence at
// index 2 in row 0.
void TstEstiloDialog::linhasEIndices() {
  Simbolo s = tresCamadas();
  s.camadas[1].visivel = false;
  s.camadas[0].travada = true;
  EstiloCamadaDialog d("L", 1, s, false);
  auto* lista = filho<QListWidget>(&d, "estCamadas");
  QCOMPARE(lista->item(0)->text(), QStringLiteral("Contorno: cerca"));
  QCOMPARE(lista->item(1)->text(), QStringLiteral("Padrão de linhas  (oculta)"));
  QCOMPARE(lista->item(2)->text(), QStringLiteral("Preenchimento simples  🔒"));
  QVERIFY(!lista->item(1)->icon().isNull());  // a hidden layer keeps its icon
  auto* tipo = filho<QComboBox>(&d, "estTipo");
  // The entries of the type combo follow the order of the Tipo enum, so the index can be compared
  // with the enum value directly. Reordering one without the other breaks this.
  QCOMPARE(tipo->currentIndex(), int(Contorno));
  clicarLinha(lista, 2);  // the lowest row is the first layer
  QCOMPARE(tipo->currentIndex(), int(Preenchimento));
  QVERIFY(filho<QToolButton>(&d, "estLock")->isChecked());
  clicarLinha(lista, 1);
  QCOMPARE(tipo->currentIndex(), int(PadraoLinhas));
  QVERIFY(!filho<QToolButton>(&d, "estVis")->isChecked());
  // Showing it again: the list text loses the mark, the name is kept.
  clicar(&d, "estVis");
  QCOMPARE(lista->item(1)->text(), QStringLiteral("Padrão de linhas"));
  QCOMPARE(d.simbolo.nome, QStringLiteral("Mata nativa"));
  // This method takes an index into the symbol and not a list row: index 2 of three layers is row
  // 3 - 1 - 2 = 0.
  d.selecionarCamadaDoSimbolo(2);
  QCOMPARE(lista->currentRow(), 0);
  d.selecionarCamadaDoSimbolo(7);  // out of range: nothing
  QCOMPARE(lista->currentRow(), 0);
}

// Type and line style are given as raw enum values, so these rows change meaning if the enums are
// reordered. The last column names the property rows that must show; the test demands that the
// others be hidden.
void TstEstiloDialog::linhasDasPropriedades_data() {
  QTest::addColumn<int>("tipo");
  QTest::addColumn<int>("linha");
  QTest::addColumn<QStringList>("visiveis");
  const QStringList todas{"rLinha", "rMarca", "rEsp", "rAng", "rEspac", "rTam", "rDesl", "rTraco"};
  QTest::newRow("preenchimento") << 0 << 0 << QStringList{};
  QTest::newRow("padrão de linhas")
      << 1 << 0 << QStringList{"rEsp", "rAng", "rEspac", "rDesl", "rTraco"};
  QTest::newRow("padrão de símbolos") << 2 << 0 << QStringList{"rMarca", "rEspac", "rTam", "rDesl"};
  // The plain outline offers thickness and dashes only. The double line adds the spacing between
  // its parallels, the fence has spacing and mark size but no dashes, and the zigzag has all of
  // them.
  QTest::newRow("contorno simples") << 3 << 0 << QStringList{"rLinha", "rEsp", "rTraco"};
  QTest::newRow("contorno duplo") << 3 << 4 << QStringList{"rLinha", "rEsp", "rEspac", "rTraco"};
  QTest::newRow("cerca") << 3 << 1 << QStringList{"rLinha", "rEsp", "rEspac", "rTam"};
  QTest::newRow("zigue-zague") << 3 << 11
                               << QStringList{"rLinha", "rEsp", "rEspac", "rTam", "rTraco"};
}

// Each property is a pair of widgets, one under the plain name and its partner under the name plus
// "W". Both must show or hide together, or a lone half would be left in the form.
void TstEstiloDialog::linhasDasPropriedades() {
  QFETCH(int, tipo);
  QFETCH(int, linha);
  QFETCH(QStringList, visiveis);
  Simbolo s;
  s.camadas = {camada(Tipo(tipo), Linha(linha))};
  EstiloCamadaDialog d("L", 1, s, false);
  for (const char* r : {"rLinha", "rMarca", "rEsp", "rAng", "rEspac", "rTam", "rDesl", "rTraco"}) {
    const bool esperado = visiveis.contains(QLatin1String(r));
    // isHidden and not isVisible: the dialog is never shown here, and isVisible would be false for
    // every child whatever its own state.
    QCOMPARE(!filho<QWidget>(&d, r)->isHidden(), esperado);
    QCOMPARE(!filho<QWidget>(&d, QLatin1String(r) + "W")->isHidden(), esperado);
  }
  // Type and colour apply to every kind of layer, so they stay shown in each data row.
  QVERIFY(!filho<QWidget>(&d, "rTipo")->isHidden());
  QVERIFY(!filho<QWidget>(&d, "rCor")->isHidden());
}

// Columns are the starting name, the action and the name expected right after it. Edits that
// change how the symbol is drawn rename it; the cases further down must keep the name.
void TstEstiloDialog::personalizado_data() {
  QTest::addColumn<QString>("nome");
  QTest::addColumn<QString>("acao");
  QTest::addColumn<QString>("depois");
  const QString p = QStringLiteral("Personalizado (a partir de Mata nativa)");
  QTest::newRow("espessura") << "Mata nativa"
                             << "espessura" << p;
  QTest::newRow("transparência") << "Mata nativa"
                                 << "transparencia" << p;
  QTest::newRow("tipo de contorno") << "Mata nativa"
                                    << "linha" << p;
  QTest::newRow("subir") << "Mata nativa"
                         << "estDn" << p;
  QTest::newRow("adicionar") << "Mata nativa"
                             << "adicionar" << p;
  QTest::newRow("remover") << "Mata nativa"
                           << "estRem" << p;
  // Duplicating, locking and hiding touch the layer list, yet they do not count as customising, so
  // the library name survives them.
  QTest::newRow("duplicar") << "Mata nativa"
                            << "estDup"
                            << "Mata nativa";
  QTest::newRow("travar") << "Mata nativa"
                          << "estLock"
                          << "Mata nativa";
  QTest::newRow("ocultar") << "Mata nativa"
                           << "estVis"
                           << "Mata nativa";
  // "ipImportar" is the object name of the OK button, as the footer test shows by getting Accepted
  // from it.
  QTest::newRow("OK sem mexer") << "Mata nativa"
                                << "ipImportar"
                                << "Mata nativa";
  QTest::newRow("mesmo valor") << "Mata nativa"
                               << "mesmo"
                               << "Mata nativa";
  // A name that already begins with "Personalizado" is not wrapped again, which would otherwise
  // grow with every edit.
  QTest::newRow("já personalizado") << "Personalizado X"
                                    << "espessura"
                                    << "Personalizado X";
  QTest::newRow("sem nome") << ""
                            << "espessura"
                            << "";
}

// Actions with a name of their own are mapped to a gesture here; whatever is left falls to the
// last branch as the object name of a button to click. A new data row for a button therefore needs
// no new branch.
void TstEstiloDialog::personalizado() {
  QFETCH(QString, nome);
  QFETCH(QString, acao);
  EstiloCamadaDialog d("L", 1, tresCamadas(nome), false);
  if (acao == "espessura") {
    auto* e = filho<QDoubleSpinBox>(&d, "estEspessura");
    QTest::keyClick(e, Qt::Key_Up);
    QTest::keyClick(e, Qt::Key_Down);  // back to the old value: the new name stays
  } else if (acao == "transparencia") {
    QTest::keyClick(filho<QWidget>(&d, "estTransparencia"), Qt::Key_Right);
  } else if (acao == "linha") {
    // Setting the index from code emits the same signal as a user's choice, but only if it differs
    // from the current one. Index 2 therefore has to be another style than the fence of the top
    // layer.
    filho<QComboBox>(&d, "estLinha")->setCurrentIndex(2);
  } else if (acao == "adicionar") {
    d.adicionarCamada(Contorno);
  } else if (acao == "mesmo") {
    auto* e = filho<QDoubleSpinBox>(&d, "estAngulo");
    // QDoubleSpinBox stays silent when it is given the value it already has, so opening a field
    // and leaving it alone must not rename the symbol.
    e->setValue(e->value());
  } else {
    clicar(&d, acao);
  }
  // QTEST compares with the "depois" column of the current row by itself, which is why that column
  // is not fetched above.
  QTEST(d.simbolo.nome, "depois");
  // Further edits never rename twice.
  QTest::keyClick(filho<QDoubleSpinBox>(&d, "estEspessura"), Qt::Key_Up);
  // After one more real edit the rows that had kept "Mata nativa" are renamed too, while those
  // renamed before still show the prefix once. Names that already began with it stay as they were.
  if (!nome.isEmpty() && !nome.startsWith("Personalizado"))
    QCOMPARE(d.simbolo.nome, QStringLiteral("Personalizado (a partir de Mata nativa)"));
  else
    QCOMPARE(d.simbolo.nome, nome);
}

void TstEstiloDialog::ferramentasNosLimites() {
  Simbolo um;
  um.nome = "Um";
  um.camadas = {camada(Contorno)};
  EstiloCamadaDialog d("L", 1, um, false);
  // A symbol keeps at least one layer. Asking to remove the last one changes nothing, and so does
  // not rename the symbol either.
  clicar(&d, "estRem");
  QCOMPARE(d.simbolo.camadas.size(), 1);
  QCOMPARE(d.simbolo.nome, QStringLiteral("Um"));

  EstiloCamadaDialog t("L", 1, tresCamadas(), false);
  auto* lista = filho<QListWidget>(&t, "estCamadas");
  // A copy taken before the clicks, so that the whole symbol and not just the layer order is
  // compared after a move that must do nothing.
  const Simbolo antes = t.simbolo;
  clicar(&t, "estUp");  // the topmost cannot go higher
  QVERIFY(t.simbolo == antes);
  clicarLinha(lista, 2);
  clicar(&t, "estDn");  // nor the lowest lower
  QVERIFY(t.simbolo == antes);
  // Moving the lowest two up: it ends on top, still selected, values unchanged.
  clicar(&t, "estUp");
  clicar(&t, "estUp");
  QCOMPARE(t.simbolo.camadas.last().tipo, Preenchimento);
  QCOMPARE(lista->currentRow(), 0);
  // A negative step goes towards index 0. After the two moves up the order is lines, fence, fill;
  // exchanging the ends gives fill, fence, lines. Shifting the layers along instead would have
  // given fill, lines, fence, which the check of index 2 tells apart.
  t.moverCamada(-2);
  QCOMPARE(t.simbolo.camadas.first().tipo, Preenchimento);
  QCOMPARE(t.simbolo.camadas.at(2).tipo,
           PadraoLinhas);  // the middle one stays: the two are exchanged
  t.moverCamada(-1);       // past the bottom: nothing
  QCOMPARE(t.simbolo.camadas.first().tipo, Preenchimento);
  // Removing the topmost selects the new topmost; removing a middle one selects the one above.
  clicarLinha(lista, 0);
  clicar(&t, "estRem");
  QCOMPARE(t.simbolo.camadas.size(), 2);
  QCOMPARE(lista->currentRow(), 0);
}

void TstEstiloDialog::adicionarPeloMenu() {
  EstiloCamadaDialog d("L", 1, tresCamadas(), false);
  clicarLinha(filho<QListWidget>(&d, "estCamadas"), 2);  // select the first layer
  // The click has to return while the menu is still open, so the button must show it without
  // blocking; a menu run by exec() would hold the test here.
  clicar(&d, "estAdd");
  QMenu* menu = d.findChild<QMenu*>();
  QVERIFY(menu);
  QCOMPARE(menu->actions().size(), 4);
  QAction* simbolos = menu->actions().at(2);
  QCOMPARE(simbolos->text(), QStringLiteral("Padrão de símbolos"));
  simbolos->trigger();
  // trigger() runs the action but does not close the popup, which would otherwise stay open over
  // the checks that follow.
  menu->close();
  QCOMPARE(d.simbolo.camadas.size(), 4);
  const Camada& c = d.simbolo.camadas.at(1);  // directly above the selection
  // A new symbol pattern does not start from the general layer defaults alone: mark, colour,
  // spacing and size come preset so that it is visible at once.
  QCOMPARE(c.tipo, PadraoSimbolos);
  QCOMPARE(c.marca, Arvore);
  QCOMPARE(c.cor, QColor("#2e7d32"));
  QCOMPARE(c.espacamento, 4.5);
  QCOMPARE(c.tamanho, 2.6);
  // The new layer sits at index 1 of four, hence row 4 - 1 - 1 = 2, and becomes the selected one
  // so that the next edit lands on it.
  QCOMPARE(filho<QListWidget>(&d, "estCamadas")->currentRow(), 2);
  QCOMPARE(d.simbolo.nome, QStringLiteral("Personalizado (a partir de Mata nativa)"));
}

// One dialog for each way of ending: Apply hands the symbol to the callback and stays open,
// Restore and OK both accept and leave the outcome in the public symbol for the caller to read.
void TstEstiloDialog::rodape() {
  EstiloCamadaDialog d("L", 1, tresCamadas(), true);
  QList<std::pair<Simbolo, bool>> chamadas;
  // Receives the symbol and whether it is meant for the selection only. It is stored by value
  // here, so later edits in the dialog cannot alter the calls already recorded.
  d.aoAplicar = [&](const Simbolo& s, bool sel) { chamadas.append({s, sel}); };
  QTest::keyClick(filho<QDoubleSpinBox>(&d, "estEspessura"), Qt::Key_Up);
  clicar(&d, "estAplicar");
  filho<QComboBox>(&d, "estAplicarEm")->setCurrentIndex(1);
  clicar(&d, "estAplicar");
  QCOMPARE(chamadas.size(), 2);
  // Row 0 is selected on opening, so the thickness field edits the topmost layer, which is the
  // last one in the symbol.
  QCOMPARE(chamadas[0].first.camadas.last().espessura, 1.26);  // one step up
  QVERIFY(!chamadas[0].second);
  QVERIFY(chamadas[1].second);
  QCOMPARE(d.result(), 0);  // still open
  clicar(&d, "Cancelar");
  QCOMPARE(d.result(), int(QDialog::Rejected));
  QCOMPARE(chamadas.size(), 2);

  EstiloCamadaDialog r("L", 1, tresCamadas(), false);
  QTest::keyClick(filho<QDoubleSpinBox>(&r, "estEspessura"), Qt::Key_Up);
  clicar(&r, "estRestaurar");
  QCOMPARE(r.result(), int(QDialog::Accepted));
  // Restoring drops the edit just made and hands back a default Simbolo, the same value the
  // constructor takes as "no style".
  QVERIFY(r.simbolo == Simbolo());

  EstiloCamadaDialog ok("L", 1, tresCamadas(), false);
  QTest::keyClick(filho<QDoubleSpinBox>(&ok, "estEspessura"), Qt::Key_Up);
  clicar(&ok, "ipImportar");
  QCOMPARE(ok.result(), int(QDialog::Accepted));
  QCOMPARE(ok.simbolo.camadas.last().espessura, 1.26);
}

// The label next to the colour button adds a percentage only for a colour that is not opaque:
// alpha 115 of 255 is 45.1 %, shown as 45. The button's own style sheet carries the colour without
// its alpha.
void TstEstiloDialog::textoDaCor() {
  Simbolo s;
  s.camadas = {Camada()};
  s.camadas[0].cor.setAlpha(115);
  EstiloCamadaDialog d("L", 1, s, false);
  QLabel* rotulo = nullptr;
  // The loop has no break, so the last label found inside the colour field is the one used.
  for (QLabel* l : filho<QWidget>(&d, "rCorW")->findChildren<QLabel*>()) rotulo = l;
  QVERIFY(rotulo);
  QCOMPARE(rotulo->text(), QStringLiteral("#7CC576 · 45% opaca"));
  QVERIFY(filho<QPushButton>(&d, "estCor")->styleSheet().contains("background:#7cc576;"));
  d.adicionarCamada(Contorno);
  // Adding a layer also selects it, so the same label now describes the new opaque outline and the
  // percentage is gone.
  QCOMPARE(rotulo->text(), QStringLiteral("#2E7D32"));
  QCOMPARE(d.simbolo.camadas.at(0).cor.alpha(), 115);  // the colour of the other layer stays
}

void TstEstiloDialog::filtrosEBusca_data() {
  QTest::addColumn<int>("aba");
  QTest::addColumn<QString>("busca");
  QTest::addColumn<int>("meus");
  QTest::addColumn<int>("tiles");
  QTest::addColumn<QString>("dica");
  // 35 library styles and the 2 saved ones make 37. The next two rows split the library into 8
  // polygon and 27 line styles, together 35 again. The 36 NBR styles are left out of this tab and
  // appear only under their own.
  QTest::newRow("todos") << 0 << "" << 2 << 37 << "";
  QTest::newRow("polígonos") << 1 << "" << 2 << 8 << "";
  QTest::newRow("linhas") << 2 << "" << 2 << 27 << "";
  QTest::newRow("meus") << 3 << "" << 2 << 2 << "";
  QTest::newRow("NBR") << 4 << "" << 0 << 36 << "";
  QTest::newRow("busca cerca") << 0 << "cerca" << 0 << 2 << "";
  // The blanks around the text are ignored, and the search goes by the full style name: the number
  // is found although the NBR tiles do not show the prefix.
  QTest::newRow("busca 15777") << 4 << " 15777 " << 0 << 36 << "";
  QTest::newRow("meus vazio")
      << 3 << "" << 0 << 0
      << "Nenhum estilo salvo ainda — monte o seu e use \"Salvar como novo estilo…\".";
  // The tab of the user's own styles gives the same hint whether nothing is saved or the search
  // matches nothing; the other tabs say "Nada encontrado."
  QTest::newRow("meus sem achar")
      << 3 << "zzz" << 2 << 0
      << "Nenhum estilo salvo ainda — monte o seu e use \"Salvar como novo estilo…\".";
  QTest::newRow("nada") << 1 << "zzz" << 0 << 0 << "Nada encontrado.";
}

void TstEstiloDialog::filtrosEBusca() {
  QFETCH(int, aba);
  QFETCH(QString, busca);
  QFETCH(int, meus);
  QFETCH(int, tiles);
  QFETCH(QString, dica);
  EstiloCamadaDialog d("L", 1, Simbolo(), false);
  QList<Simbolo> lista;
  for (int i = 0; i < meus; ++i) lista << tresCamadas(QStringLiteral("Meu %1").arg(i));
  // Saved after the dialog was built, so the filter click below must work with the current styles
  // and not with those read on opening.
  d.salvarMeusEstilos(lista);
  clicar(&d, QStringLiteral("estFiltro%1").arg(aba));
  // The search field is recognised by its placeholder text, so a change of that text has to be
  // made here as well.
  QLineEdit* procura = nullptr;
  for (QLineEdit* e : d.findChildren<QLineEdit*>())
    if (e->placeholderText() == QStringLiteral("Procurar estilo…")) procura = e;
  QVERIFY(procura);
  QTest::keyClicks(procura, busca);
  // The leading :: is needed because the fetched column has the same name and hides the helper
  // function.
  QCOMPARE(::tiles(d).size(), tiles);
  QCOMPARE(dicaDaGrade(d), dica);
  const QStringList nomes = nomesDosTiles(d);
  if (aba == 0 && busca.isEmpty()) QCOMPARE(nomes.last(), QStringLiteral("Meu 1"));
  if (busca == "cerca") QCOMPARE(nomes, (QStringList{"Cerca", "Cerca viva"}));
  if (aba == 4) {
    for (QToolButton* b : ::tiles(d)) QVERIFY(!b->text().startsWith("NBR"));
    QCOMPARE(::tiles(d).first()->text(), QStringLiteral("Rodovia"));
  }
}

// Picking a library style replaces the unlocked layers only. The locked one moves on top of the
// new layers with its colour and its lock; the odd colour makes it easy to recognise there.
void TstEstiloDialog::estiloDaBibliotecaComCamadaTravada() {
  Simbolo s = tresCamadas();
  s.camadas[1].travada = true;
  s.camadas[1].cor = QColor(1, 2, 3);
  EstiloCamadaDialog d("L", 1, s, false);
  QToolButton* cerca = nullptr;
  for (QToolButton* b : tiles(d))
    if (b->property("estiloNome").toString() == "Cerca") cerca = b;
  QVERIFY(cerca);
  // This click rebuilds the grid, so the pointer must not be used afterwards; the checks below
  // collect the tiles anew.
  QTest::mouseClick(cerca, Qt::LeftButton);
  QCOMPARE(d.simbolo.nome, QStringLiteral("Cerca"));
  QCOMPARE(d.simbolo.camadas.size(), 3);
  QCOMPARE(d.simbolo.camadas.last().cor, QColor(1, 2, 3));
  QVERIFY(d.simbolo.camadas.last().travada);
  // The grid was rebuilt with the chosen tile checked.
  QStringList marcados;
  for (QToolButton* b : tiles(d))
    if (b->isChecked()) marcados << b->property("estiloNome").toString();
  QCOMPARE(marcados, QStringList{"Cerca"});
  // The first edit renames it and unchecks the tile.
  QTest::keyClick(filho<QDoubleSpinBox>(&d, "estEspessura"), Qt::Key_Up);
  QCOMPARE(d.simbolo.nome, QStringLiteral("Personalizado (a partir de Cerca)"));
  for (QToolButton* b : tiles(d)) QVERIFY(!b->isChecked());
}

// Choosing by name also switches the filter when the current tab would not contain the style, so
// that the chosen tile can be seen. An unknown name leaves the symbol alone.
void TstEstiloDialog::usarDaBiblioteca() {
  EstiloCamadaDialog d("L", 1, Simbolo(), false);
  d.usarDaBiblioteca(kPrefixoNbr + "Ferrovia");
  QCOMPARE(d.simbolo.nome, kPrefixoNbr + "Ferrovia");
  QVERIFY(filho<QToolButton>(&d, "estFiltro4")->isChecked());
  d.usarDaBiblioteca("Muro");  // not shown under NBR: back to "Todos"
  QCOMPARE(d.simbolo.nome, QStringLiteral("Muro"));
  QVERIFY(filho<QToolButton>(&d, "estFiltro0")->isChecked());
  d.usarDaBiblioteca("Não existe");
  QCOMPARE(d.simbolo.nome, QStringLiteral("Muro"));
  QCOMPARE(d.nomesNbr15777().size(), 36);
  QCOMPARE(d.nomesBiblioteca().size(), 35);
}

// Needs a window really shown, since the number of columns follows the width the layout gives the
// grid.
void TstEstiloDialog::gradeAcompanhaALargura() {
  EstiloCamadaDialog d("L", 1, Simbolo(), false);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  // Counts the tiles level with the first one; each true comparison adds 1. The tiles are fetched
  // on every call because a new width may rebuild the grid.
  auto primeiraFila = [&] {
    int n = 0;
    for (QToolButton* b : tiles(d)) n += b->y() == tiles(d).first()->y();
    return n;
  };
  QList<int> colunas;
  for (int largura : {760, 1280, 740}) {
    d.resize(largura, 700);
    // The grid may settle only after further events, so the comparison is repeated until it holds
    // or the scaled time runs out. A plain QCOMPARE could read the old layout.
    QTRY_COMPARE_WITH_TIMEOUT(primeiraFila(), d.colunasBiblioteca(), TimeScale::timeout(10000));
    colunas << d.colunasBiblioteca();
  }
  QVERIFY(colunas[1] > colunas[0]);  // wider: more tiles per row, and back
  QCOMPARE(colunas[2], colunas[0]);
}

// One long story on a single dialog: save, export, delete, import, then the empty cases. Each step
// starts from what the previous one left, so the steps cannot be reordered.
void TstEstiloDialog::salvarApagarExportarImportar() {
  EstiloCamadaDialog d("L", 1, tresCamadas(), false);
  // Save twice under one name and once under another.
  for (const QString& nome :
       {QStringLiteral("  Meu estilo "), QStringLiteral("Outro"), QStringLiteral("Meu estilo")}) {
    responderEntrada([nome](QInputDialog* in) {
      in->setTextValue(nome);
      in->accept();
    });
    clicar(&d, "estSalvarNovo");
  }
  QCOMPARE(d.simbolo.nome, QStringLiteral("Meu estilo"));
  QList<Simbolo> meus = d.meusEstilos();
  // Three saves leave two styles: blanks around a name are dropped, and saving under a known name
  // replaces that entry in its old place instead of adding another.
  QCOMPARE(meus.size(), 2);
  QCOMPARE(meus[0].nome, QStringLiteral("Meu estilo"));
  QCOMPARE(meus[1].nome, QStringLiteral("Outro"));
  QVERIFY(meus[0].camadas == tresCamadas().camadas);
  // A cancelled name changes nothing.
  responderEntrada([](QInputDialog* in) { in->reject(); });
  clicar(&d, "estSalvarNovo");
  QCOMPARE(d.meusEstilos().size(), 2);

  // Export: the file is an indented JSON array of both, read back by Python's json.
  MrvdTestResponder r;
  const QString arq = pasta.path() + "/Estilos Marvendo.json";
  // The answer is queued before the click; pending() being 0 afterwards shows that the file dialog
  // was really asked and took it.
  r.path(arq);
  clicar(&d, "Exportar…");
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Exportar estilos"));
  // Read by another JSON parser, so the check does not depend on Qt reading back what Qt wrote.
  // The colour comes with its alpha first, ff for opaque.
  const RunTool::Result py = RunTool::python(
      "import json,sys\nd=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "print('|'.join(s['nome']+':'+str(len(s['camadas']))+':'+s['camadas'][0]['cor'] for s in d))",
      {arq});
  QCOMPARE(py.exitCode, 0);
  QCOMPARE(QString::fromUtf8(py.out).trimmed(),
           QStringLiteral("Meu estilo:3:#ff7cc576|Outro:3:#ff7cc576"));

  // Delete one: a choice box lists the names in order.
  responderEntrada([](QInputDialog* in) {
    QCOMPARE(in->comboBoxItems(), (QStringList{"Meu estilo", "Outro"}));
    in->setTextValue("Meu estilo");
    in->accept();
  });
  clicar(&d, "Apagar…");
  QCOMPARE(d.meusEstilos().size(), 1);
  QCOMPARE(d.meusEstilos().first().nome, QStringLiteral("Outro"));

  // Import the export: "Meu estilo" comes back at the end and becomes the edited symbol.
  d.escolherArquivo = [&](QWidget*) { return arq; };
  QString msg;
  d.simbolo = tresCamadas("Qualquer");
  clicar(&d, "estImportarQml");
  meus = d.meusEstilos();
  QCOMPARE(meus.size(), 2);
  // "Outro" is in the file too but was still saved, so it keeps its place and is not doubled; only
  // the deleted style is appended.
  QCOMPARE(meus[0].nome, QStringLiteral("Outro"));
  QCOMPARE(meus[1].nome, QStringLiteral("Meu estilo"));
  QCOMPARE(d.simbolo.nome, QStringLiteral("Meu estilo"));
  QCOMPARE(filho<QListWidget>(&d, "estCamadas")->count(), 3);

  // Deleting with nothing saved only says so.
  d.salvarMeusEstilos({});
  r.button(QMessageBox::Ok);
  clicar(&d, "Apagar…");
  QCOMPARE(r.calls().last().text, QStringLiteral("Você ainda não salvou nenhum estilo."));
  QCOMPARE(r.calls().last().title, d.windowTitle());

  // Exporting with nothing saved writes the edited symbol alone.
  r.path(arq);
  clicar(&d, "Exportar…");
  QFile f(arq);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QJsonArray a = QJsonDocument::fromJson(f.readAll()).array();
  // Even a single style is written as an array, and the earlier export of two under the same path
  // is replaced and not extended.
  QCOMPARE(a.size(), 1);
  QCOMPARE(a.at(0).toObject().value("nome").toString(), QStringLiteral("Meu estilo"));

  // A styles file without styles, and a missing file.
  QFile vazio(pasta.path() + "/vazio.JSON");
  // The upper-case extension must still lead to the styles reader: the message expected below is
  // the one about Marvendo styles. Closing the file first makes sure its content is on disk.
  QVERIFY(vazio.open(QIODevice::WriteOnly));
  vazio.write("{\"nao\":\"lista\"}");
  vazio.close();
  // Called directly, the import reports through its return value and the message. After both
  // failures the edited symbol must be the one from before.
  QVERIFY(!d.importarQml(vazio.fileName(), &msg));
  QCOMPARE(msg, QStringLiteral("O arquivo não tem estilos do Marvendo."));
  QVERIFY(!d.importarQml(pasta.path() + "/nao-existe.qml", &msg));
  QCOMPARE(msg, QStringLiteral("Não foi possível abrir o arquivo."));
  QCOMPARE(d.simbolo.nome, QStringLiteral("Meu estilo"));
}

// The target folder does not exist, so the file cannot be created. Two calls are expected, the
// file choice and then the warning, under the same title.
void TstEstiloDialog::exportacaoQueFalha() {
  EstiloCamadaDialog d("L", 1, tresCamadas(), false);
  MrvdTestResponder r;
  r.path(pasta.path() + "/nao/existe/estilos.json").button(QMessageBox::Ok);
  clicar(&d, "Exportar…");
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Exportar estilos"));
  QCOMPARE(r.calls().at(1).icon, QMessageBox::Warning);
  QVERIFY(r.calls().at(1).text.startsWith("Não foi possível gravar o arquivo"));
}

void TstEstiloDialog::importarQgis() {
  EstiloCamadaDialog d("L", 1, tresCamadas(), false);
  QFile orig(TestPaths::data("symbology/qml/vegetacao-simplefill.qml"));
  QVERIFY(orig.open(QIODevice::ReadOnly));
  // The symbol takes its name from the file name, hence the copy under a telling one; the
  // upper-case extension checks that case does not matter.
  const QString caminho = pasta.path() + "/Pasto nativo.QML";
  QFile copia(caminho);
  QVERIFY(copia.open(QIODevice::WriteOnly));
  copia.write(orig.readAll());
  copia.close();
  MrvdTestResponder r;
  r.path(caminho);
  clicar(&d, "estImportarQml");
  // The single call is the file choice itself; any message box would have made it two.
  QCOMPARE(r.calls().size(), 1);  // no message after a full import
  QCOMPARE(d.simbolo.nome, QStringLiteral("Pasto nativo"));
  QCOMPARE(d.simbolo.camadas.size(), 2);
  QCOMPARE(filho<QListWidget>(&d, "estCamadas")->currentRow(), 0);
  // A file with left-out layers shows the note as information; a bad one as a warning.
  r.path(TestPaths::data("symbology/qml/pontos-categorizado.qml")).button(QMessageBox::Ok);
  clicar(&d, "estImportarQml");
  // A partial import still replaces the edited symbol, whereas the truncated file further down
  // only warns and leaves "Pasto sujo" in place.
  QCOMPARE(r.calls().last().icon, QMessageBox::Information);
  QCOMPARE(d.simbolo.nome, QStringLiteral("Pasto sujo"));
  r.path(TestPaths::data("symbology/qml/hostil-truncado.qml")).button(QMessageBox::Ok);
  clicar(&d, "estImportarQml");
  QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
  QCOMPARE(r.calls().last().title, QStringLiteral("Importar estilo"));
  QCOMPARE(d.simbolo.nome, QStringLiteral("Pasto sujo"));
}

QTEST_MAIN(TstEstiloDialog)
#include "tst_estilo_dialog.moc"
