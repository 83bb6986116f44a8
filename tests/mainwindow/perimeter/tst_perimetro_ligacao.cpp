// The smart perimeter's handlers for lines and points, on a real main window: the features
// table and its row controls, the codes editor typed into as a user types, hand linking by
// clicks on the minimap, automatic linking of the points without a code, and a point typed
// by its coordinates. Settings live in the test's own home.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "tests/common/TableTyping.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/perimeter/PerimetroFixture.h"
#include "tests/perimeter/FeicoesTexto.h"

using PerimetroTeste::Dialogo;
using PerimetroTeste::linhasTabela;
namespace PI = PerimetroInteligente;

namespace {

// One simulated click on the minimap: `ponto` is an index into the test's point list, and the
// offset is added in screen pixels, so it means the same at any zoom.
struct Clique {
  int ponto;
  double deslocamento;  // pixels to the right of the point
};
using Cliques = QList<Clique>;

void digitar(QTableWidget* t, int linha, int coluna, const QString& texto) {
  TableTyping::type(t, linha, coluna, texto);
}

// QVERIFY2 returns from this helper before a missing button could be dereferenced; it does not end
// the calling test, which runs on with the failure recorded.
void clicarBotao(QWidget* d, const char* nome) {
  auto* b = d->findChild<QPushButton*>(QLatin1String(nome));
  QVERIFY2(b, nome);
  QTest::mouseClick(b, Qt::LeftButton);
}

// The editor opened from the dialog, `passos` run in it once shown.
void noEditor(MainWindow& w, Dialogo& d, std::function<void(QDialog*, QTableWidget*)> passos) {
  // The checks on the dialog live inside the callback, so without this flag a test would pass even
  // if the editor never opened.
  bool visto = false;
  // The callback has to be registered before editorCodigos() is called, because the steps run
  // while that dialog is up. Each `passos` in this file ends by closing the dialog, with the
  // primary button or with Esc.
  WindowTest::onNextModal([&](QWidget* m) {
    visto = true;
    auto* dlg = qobject_cast<QDialog*>(m);
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Códigos das feições"));
    passos(dlg, dlg->findChild<QTableWidget*>(QStringLiteral("tabelaCodigos")));
  });
  PI::editorCodigos(w, d.e);
  QVERIFY(visto);
}

QStringList salvos() {
  return FeicoesTexto::codigos(Feicoes::codigosSalvos());
}

// The order matters, because a line's `codigo` is an index into the list of codes: 0 Estrada, 1
// Curso d'água, 2 Cerca, 3 Muro, 4 Vala, 5 Divisa. The bare numbers 2, 3 and 5 in the tests below
// rely on it.
const QStringList kPadrao = FeicoesTexto::codigos(Feicoes::codigosPadrao());

// Points on one northing, so the gap between two of them is simply the difference of their `xs`:
// {0, 5} gives two points 5 m apart.
QList<QPointF> emLinha(const QList<double>& xs) {
  QList<QPointF> p;
  for (double x : xs) p << QPointF(500000 + x, 7400000);
  return p;
}

}  // namespace

class TstPerimetroLigacao : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before every test function and again before each data row, so no row sees
  // the codes stored by the one before.
  void init();
  void tabela();
  void editorDigitado_data();
  void editorDigitado();
  void editorLinhasDescartadas();
  void editorRestaurar();
  void editorRemapeiaManuais();
  void cliques_data();
  void cliques();
  void letras();
  void automatico_data();
  void automatico();
  void automaticoDivisaPreEscolhida();
  void inserirPonto_data();
  void inserirPonto();

 private:
  // Built by the first init() and shared by all the tests. Its history keeps growing, so tests
  // that check history lines note the size first and compare only what came after.
  std::unique_ptr<MainWindow> w;
};

void TstPerimetroLigacao::init() {
  {
    // The inner scope destroys this QSettings, which writes the removal out, before the program's
    // own settings object is synced below and can pick the change up.
    QSettings s = WindowTest::settings();
    s.remove(QStringLiteral("Feicoes"));
  }
  MrvdFile::settings()->sync();
  if (!w) w = WindowTest::makeWindow();
  QVERIFY(w);
}

void TstPerimetroLigacao::tabela() {
  Dialogo d(w.get());
  // The fifth fence point repeats the first, which closes Cerca a: the table then counts 4 points,
  // not 5, and its extend box is off. The suffix "b" puts cercab1 and cercab2 on a line of their
  // own.
  d.pontos({"cerca1", "cerca2", "cerca3", "cerca4", "cerca5", "cercab1", "cercab2", "estr1",
            "estr2", "P1", "P2", "P3"},
           {{0, 0},
            {100, 0},
            {100, 100},
            {0, 100},
            {0, 0},
            {0, -20},
            {100, -20},
            {-50, 150},
            {150, 150},
            {200, 0},
            {60, 60},
            {70, 70}});
  // The three points without a code cover three cases: P1 is linked, P3 was typed by hand, and P2
  // is neither. Only P2 should end up outside the drawing.
  d.e.pontoLigado[9] = true;
  d.e.pontoManual[11] = true;
  Feicoes::Linha manual;
  manual.codigo = 5;
  manual.linha = QStringLiteral("a");
  // The same point twice is not a closed line: the row still counts 2 points and its extend box
  // stays available.
  manual.pontos = {{200, 0}, {200, 0}};
  manual.indices = {9, 9};
  d.e.linhasManuais << manual;
  Feicoes::Linha perdida = manual;
  perdida.codigo = 9;  // no such code: left out
  d.e.linhasManuais << perdida;
  PI::reagruparFeicoes(d.e);
  QTableWidget* t = d.e.tabelaFeicoes;
  // The road's offset text is read from the table and put into the expected row, so that
  // comparison proves nothing about it; the check after it tests how the text starts and ends.
  const QString estradaOff = t->cellWidget(2, 4)->findChild<QLineEdit*>()->text();
  // In each row, s or n tells whether a box is checked and + or - whether it is enabled, so "n-"
  // is an extend box that is both unchecked and disabled.
  QCOMPARE(
      linhasTabela(t),
      QStringList({"incluirFeicao1 s+|Cerca a|4|Cercas|sem|alongarFeicao1 n-",
                   "incluirFeicao2 s+|Cerca b|2|Cercas|sem|alongarFeicao2 s+",
                   "incluirFeicao3 s+|Estrada a|2|Estradas|" + estradaOff + "|alongarFeicao3 n-",
                   "incluirFeicao4 s+|Divisa a (manual)|2|Divisas|sem|alongarFeicao4 s+"}));
  QVERIFY(estradaOff.startsWith(QLatin1String("5")) && estradaOff.endsWith(QLatin1String(" m")));
  MinimapaFeicoes* m = d.e.minimapa;
  // The first nine points are the ones whose names match a code.
  QCOMPARE(FeicoesTexto::pontos(m->pontosComCodigo), FeicoesTexto::pontos(d.e.posicoes.mid(0, 9)));
  QCOMPARE(FeicoesTexto::pontos(m->pontosSemCodigoIncluidos),
           FeicoesTexto::pontos({{200, 0}, {70, 70}}));
  QCOMPARE(FeicoesTexto::pontos(m->pontosSemCodigoFora), FeicoesTexto::pontos({{60, 60}}));
  // Points with a code can be linked by hand too, so the candidates are all twelve positions.
  QCOMPARE(m->candidatosLigacao, d.e.posicoes);
  // One regrouping triggers exactly one recompute.
  QCOMPARE(d.recalculos, 1);
  // Fitted to objects and points: x -50..200, y -20..155 (the road's left edge).
  QCOMPARE(m->centro, QPointF(75, 67.5));
  // The extent is 250 wide and 175 high, and the larger side sets the scale. The centre is the
  // middle of each range: (-50 + 200) / 2 = 75 and (-20 + 155) / 2 = 67.5.
  QCOMPARE(m->escala, 420.0 / 250.0);
  // One object for each of the four valid lines, plus two edges for the road because its offset is
  // not zero: 4 + 2 = 6.
  QCOMPARE(d.e.resultado.objetos.size(), 6);

  d.janela.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d.janela));
  // The road's offset typed down to 0: its extend box comes alive, and the recompute ran.
  auto* off = qobject_cast<QDoubleSpinBox*>(t->cellWidget(2, 4));
  off->setFocus();
  // Selecting everything first makes the typed 0 replace the old value instead of being inserted
  // into it.
  QTest::keyClick(off, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(off, QStringLiteral("0"));
  QCOMPARE(off->value(), 0.0);
  QVERIFY(t->cellWidget(2, 5)->findChild<QCheckBox*>()->isEnabled());
  // Only a lower bound is checked, since typing may change the value more than once.
  QVERIFY(d.recalculos > 1);
  QCOMPARE(d.e.resultado.objetos.size(), 4);  // no road edges any more
  // A closed line's box stays off whatever its offset.
  auto* offFechada = qobject_cast<QDoubleSpinBox*>(t->cellWidget(0, 4));
  // The offset already reads "sem", and a spin box signals only when its value changes. Going
  // through 3 makes the return to 0 a real change, which could wrongly enable the box.
  offFechada->setValue(3);
  offFechada->setValue(0);
  QVERIFY(!t->cellWidget(0, 5)->findChild<QCheckBox*>()->isEnabled());
  // Unchecking a line takes it out of the assembly.
  const int antes = d.recalculos;
  // Row 1 is Cerca b. One click means one recompute, and the four objects left after the road lost
  // its edges become three.
  QTest::mouseClick(t->cellWidget(1, 0)->findChild<QCheckBox*>(), Qt::LeftButton);
  QCOMPARE(d.recalculos, antes + 1);
  QCOMPARE(d.e.resultado.objetos.size(), 3);
  QVERIFY(std::none_of(d.e.resultado.objetos.begin(), d.e.resultado.objetos.end(),
                       [](const Feicoes::Objeto& o) { return o.nome == "Cerca b"; }));
}

// The columns typed into are 0 prefixes, 1 feature, 2 layer, 3 colour, 4 offset and 5 the yes/no
// flag. `linha1` lists the same fields in that order, separated by bars.
void TstPerimetroLigacao::editorDigitado_data() {
  QTest::addColumn<int>("coluna");
  QTest::addColumn<QString>("texto");
  QTest::addColumn<QString>("linha1");  // the stored code of row 1 (Curso d'água)
  // Prefixes are split at commas, trimmed, lowercased and stripped of accents, and the empty one
  // between the two commas is dropped.
  QTest::newRow("prefixes") << 0 << QStringLiteral("Rio, Ribeirão ,, CORR")
                            << "rio,ribeirao,corr|Curso d'água|Cursos_Dágua|#ff00aaff|0|s";
  QTest::newRow("no feature: the first prefix")
      << 1 << ""
      << "corrego,corr,rio,ribeirao,curso|corrego|Cursos_Dágua|#ff00aaff|0|s";
  // A colour name is accepted and stored as opaque ARGB, so "red" becomes #ffff0000.
  QTest::newRow("colour by name") << 3 << "red"
                                  << "corrego,corr,rio,ribeirao,curso|Curso d'água|Cursos_Dágua|"
                                     "#ffff0000|0|s";
  // Text that is no colour gives a fixed fallback; the row's earlier colour is not kept.
  QTest::newRow("no colour") << 3 << "#12"
                             << "corrego,corr,rio,ribeirao,curso|Curso d'água|Cursos_Dágua|"
                                "#ffd7dde5|0|s";
  // The comma is read as the decimal separator, and the stored form uses a point: "2,5" becomes
  // 2.5.
  QTest::newRow("offset with a comma") << 4 << "2,5"
                                       << "corrego,corr,rio,ribeirao,curso|Curso d'água|Cursos_"
                                          "Dágua|#ff00aaff|2.5|s";
  // Offsets are clamped to 0..500, not rejected: -3 is stored as 0, and 900 in the next row as
  // 500.
  QTest::newRow("negative offset") << 4 << "-3"
                                   << "corrego,corr,rio,ribeirao,curso|Curso d'água|Cursos_Dágua|"
                                      "#ff00aaff|0|s";
  QTest::newRow("offset beyond the table's range")
      << 4 << "900"
      << "corrego,corr,rio,ribeirao,curso|Curso d'água|Cursos_Dágua|#ff00aaff|500|s";
  QTest::newRow("Não") << 5 << QStringLiteral("Não")
                       << "corrego,corr,rio,ribeirao,curso|Curso d'água|Cursos_Dágua|#ff00aaff|0|n";
  // Text that is neither a yes nor a no, such as "x", leaves the flag at yes.
  QTest::newRow("x") << 5 << "x"
                     << "corrego,corr,rio,ribeirao,curso|Curso d'água|Cursos_Dágua|#ff00aaff|0|s";
}

void TstPerimetroLigacao::editorDigitado() {
  QFETCH(int, coluna);
  QFETCH(QString, texto);
  QFETCH(QString, linha1);
  Dialogo d(w.get());
  d.pontos({"cerca1", "cerca2"}, {{0, 0}, {10, 0}});
  // Set beforehand so the test can see that confirming the editor clears it; a click made on the
  // earlier result no longer counts once the codes change.
  d.e.temClique = true;
  PI::reagruparFeicoes(d.e);
  noEditor(*w, d, [&](QDialog* dlg, QTableWidget* t) {
    QVERIFY(t);
    QCOMPARE(dlg->size(), QSize(760, 360));
    digitar(t, 1, coluna, texto);
    clicarBotao(dlg, "primaryButton");
  });
  // Only row 1 may differ from the defaults, so an edit that leaks into another row fails the
  // comparison.
  QStringList esperado = kPadrao;
  esperado[1] = linha1;
  QCOMPARE(salvos(), esperado);
  QCOMPARE(FeicoesTexto::codigos(d.e.codigos), esperado);
  QVERIFY(!d.e.temClique);
  QCOMPARE(linhasTabela(d.e.tabelaFeicoes),
           QStringList{"incluirFeicao1 s+|Cerca a|2|Cercas|sem|alongarFeicao1 s+"});
}

void TstPerimetroLigacao::editorLinhasDescartadas() {
  Dialogo d(w.get());
  d.pontos({"cerca1", "cerca2"}, {{0, 0}, {10, 0}});
  // A new row with prefixes and no layer is dropped.
  noEditor(*w, d, [&](QDialog* dlg, QTableWidget* t) {
    clicarBotao(dlg, "incluirCodigo");
    QCOMPARE(t->rowCount(), 7);
    // The six default rows are 0 to 5, so the new one is row 6. Only its prefixes are filled in.
    digitar(t, 6, 0, QStringLiteral("brejo"));
    clicarBotao(dlg, "primaryButton");
  });
  QCOMPARE(salvos(), kPadrao);
  // init() removed this key, so finding it shows that OK wrote the codes even though they equal
  // the defaults. The list alone could not prove that.
  QVERIFY(WindowTest::settings().contains(QStringLiteral("Feicoes/codigos")));
  // Every row deleted: nothing changes, not even the store.
  QList<Feicoes::Codigo> proprios = Feicoes::codigosPadrao().mid(2, 2);
  Feicoes::salvarCodigos(proprios);
  d.e.codigos = proprios;
  d.e.temClique = true;
  noEditor(*w, d, [&](QDialog* dlg, QTableWidget* t) {
    while (t->rowCount() > 0) {
      // Clicking a cell of the first row makes it current, and the delete button acts on the
      // current row. The loop repeats this until the table is empty.
      QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                        t->visualRect(t->model()->index(0, 1)).center());
      clicarBotao(dlg, "excluirCodigo");
    }
    clicarBotao(dlg, "excluirCodigo");  // nothing current: nothing happens
    clicarBotao(dlg, "primaryButton");
  });
  QCOMPARE(salvos(), FeicoesTexto::codigos(proprios));
  QCOMPARE(FeicoesTexto::codigos(d.e.codigos), FeicoesTexto::codigos(proprios));
  // With nothing to save, OK acts like a cancel, so the click state survives as well.
  QVERIFY(d.e.temClique);
  // Closed with Esc: the edits are gone.
  noEditor(*w, d, [&](QDialog*, QTableWidget* t) {
    digitar(t, 0, 2, QStringLiteral("Outra"));
    // Esc goes to the active modal widget, the dialog itself, after the cell has been typed.
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
  });
  QCOMPARE(salvos(), FeicoesTexto::codigos(proprios));
}

void TstPerimetroLigacao::editorRestaurar() {
  Dialogo d(w.get());
  d.pontos({"cerca1", "cerca2", "murob1", "murob2"}, {{0, 0}, {10, 0}, {0, 5}, {10, 5}});
  // With index 3 as the only code, the names cerca1 and cerca2 match nothing, so the first
  // grouping finds a single line, Muro b.
  d.e.codigos = Feicoes::codigosPadrao().mid(3, 1);  // only walls
  PI::reagruparFeicoes(d.e);
  QCOMPARE(d.e.linhas.size(), 1);
  noEditor(*w, d, [&](QDialog* dlg, QTableWidget* t) {
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(t->item(0, 3)->text(), QStringLiteral("#c8a165"));
    // Offsets are shown in the cell with a decimal comma and two places.
    QCOMPARE(t->item(0, 4)->text(), QStringLiteral("0,00"));
    QCOMPARE(t->item(0, 5)->text(), QStringLiteral("s"));
    clicarBotao(dlg, "restaurarCodigos");
    QCOMPARE(t->rowCount(), 6);
    clicarBotao(dlg, "primaryButton");
  });
  QCOMPARE(salvos(), kPadrao);
  // Confirming the restored codes regroups the points too: the two fence names match again and
  // Cerca a appears ahead of Muro b.
  QCOMPARE(linhasTabela(d.e.tabelaFeicoes),
           QStringList({"incluirFeicao1 s+|Cerca a|2|Cercas|sem|alongarFeicao1 s+",
                        "incluirFeicao2 s+|Muro b|2|Muros|sem|alongarFeicao2 s+"}));
}

void TstPerimetroLigacao::editorRemapeiaManuais() {
  Dialogo d(w.get());
  d.pontos({"P1", "P2", "P3", "P4"}, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  Feicoes::Linha divisa;
  // Manual lines refer to their feature by index, 5 for Divisa and 3 for Muro. When rows are
  // deleted in the editor, these indexes have to be moved or the lines would point at another
  // feature.
  divisa.codigo = 5;
  divisa.linha = QStringLiteral("a");
  divisa.pontos = {{0, 0}, {10, 0}};
  divisa.indices = {0, 1};
  Feicoes::Linha muro = divisa;
  muro.codigo = 3;
  muro.pontos = {{20, 0}, {30, 0}};
  muro.indices = {2, 3};
  d.e.linhasManuais = {divisa, muro};
  PI::reagruparFeicoes(d.e);
  const int antes = WindowTest::history(*w).size();
  // Road and wall rows deleted: the boundary line keeps its feature, the wall line has none.
  noEditor(*w, d, [&](QDialog* dlg, QTableWidget* t) {
    // The higher row goes first. Deleting row 0 before it would shift Muro from 3 to 2, and the
    // second click would hit another feature.
    for (int linha : {3, 0}) {
      QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                        t->visualRect(t->model()->index(linha, 1)).center());
      clicarBotao(dlg, "excluirCodigo");
    }
    clicarBotao(dlg, "primaryButton");
  });
  QCOMPARE(d.e.codigos.size(), 4);
  // With Estrada (0) and Muro (3) gone, the list is Curso d'água, Cerca, Vala, Divisa, so Divisa
  // moves from 5 to 3. The text reads code, letter, point indexes, then coordinates.
  QCOMPARE(FeicoesTexto::linhas(d.e.linhasManuais),
           QStringList{"3:a:0,1 = 0.000000 0.000000, 10.000000 0.000000"});
  QCOMPARE(linhasTabela(d.e.tabelaFeicoes),
           QStringList{"incluirFeicao1 s+|Divisa a (manual)|2|Divisas|sem|alongarFeicao1 s+"});
  QCOMPARE(WindowTest::newLines(*w, antes),
           QStringList{"Editar códigos — 1 linha(s) manual(is) sem feição correspondente ficaram "
                       "de fora"});
}

// Indexes 4, 5 and 6 are the points A, B and C of the test below. `caminho` is the path still open
// at the end, `manuais` the finished lines, and an empty `pergunta` means no question may be
// asked.
void TstPerimetroLigacao::cliques_data() {
  QTest::addColumn<Cliques>("cliques");
  QTest::addColumn<bool>("enter");
  QTest::addColumn<bool>("cancelar");
  QTest::addColumn<QList<int>>("caminho");
  QTest::addColumn<QStringList>("manuais");
  QTest::addColumn<QString>("pergunta");
  // Code 2 is Cerca, and the letter is c because fences a and b already exist by name.
  const QString aberta3 =
      "2:c:4,5,6 = 500000.000000 7400000.000000, 500100.000000 7400000.000000, 500100.000000 "
      "7400100.000000";
  // A click on the first point closes the path only once it holds three points; before that the
  // point is simply added again.
  QTest::newRow("A, B, A: two clicks do not close")
      << Cliques{{4, 0}, {5, 0}, {4, 0}} << false << false << QList<int>{4, 5, 4} << QStringList{}
      << "";
  // The first index is repeated at the end to store the closure, but the question still counts 3
  // points.
  QTest::newRow("A, B, C, A closes on A")
      << Cliques{{4, 0}, {5, 0}, {6, 0}, {4, 0}} << false << false << QList<int>{}
      << QStringList{"2:c:4,5,6,4 = 500000.000000 7400000.000000, 500100.000000 7400000.000000, "
                     "500100.000000 7400100.000000, 500000.000000 7400000.000000"}
      << "Feição da linha (3 pontos, fechada):";
  // The second click lands 3 px away, still nearest to the same point, and a point equal to the
  // last one in the path is skipped.
  QTest::newRow("a repeated click adds nothing")
      << Cliques{{4, 0}, {4, 3}} << false << false << QList<int>{4} << QStringList{} << "";
  QTest::newRow("13 px off: nothing")
      << Cliques{{4, 13}} << false << false << QList<int>{} << QStringList{} << "";
  // Together with the row above this fixes the reach of a click: 12 px is still taken, 13 px is
  // not.
  QTest::newRow("12 px off: taken")
      << Cliques{{4, 12}} << false << false << QList<int>{4} << QStringList{} << "";
  // One point makes no line, so the path is thrown away without a question and linking mode ends.
  QTest::newRow("Enter after one click")
      << Cliques{{4, 0}} << true << false << QList<int>{} << QStringList{} << "";
  QTest::newRow("Enter after three")
      << Cliques{{4, 0}, {5, 0}, {6, 0}} << true << false << QList<int>{} << QStringList{aberta3}
      << "Feição da linha (3 pontos):";
  // Cancelling the question drops the whole path: no line is made, no point is marked as linked,
  // and linking mode ends.
  QTest::newRow("the feature not chosen")
      << Cliques{{4, 0}, {5, 0}, {6, 0}} << true << true << QList<int>{} << QStringList{}
      << "Feição da linha (3 pontos):";
}

void TstPerimetroLigacao::cliques() {
  QFETCH(Cliques, cliques);
  QFETCH(bool, enter);
  QFETCH(bool, cancelar);
  QFETCH(QList<int>, caminho);
  QFETCH(QStringList, manuais);
  QFETCH(QString, pergunta);
  Dialogo d(w.get());
  // Fences a and b by name, then four points without a code on a 100 m square.
  QList<QPointF> pos{{500000, 7399900}, {500100, 7399900}, {500000, 7399950}, {500100, 7399950}};
  pos << QPointF(500000, 7400000) << QPointF(500100, 7400000) << QPointF(500100, 7400100)
      << QPointF(500000, 7400100);
  d.pontos({"cerca1", "cerca2", "cercab1", "cercab2", "A", "B", "C", "D"}, pos);
  PI::reagruparFeicoes(d.e);
  MinimapaFeicoes* m = d.e.minimapa;
  // Linking mode is switched on by hand in both places, the minimap and the button, because the
  // test calls the handlers directly. Both have to go off together when the line ends.
  m->modoLigacao = true;
  d.e.ligarPontos->setChecked(true);
  MrvdTestResponder r;
  // The answer is prepared only when a question is expected; the number of calls is checked
  // further down.
  if (!pergunta.isEmpty()) cancelar ? r.cancel() : r.text(QStringLiteral("Cerca"));
  for (const Clique& c : cliques)
    PI::cliqueMinimapa(d.e, m->mundo(m->tela(pos[c.ponto]) + QPointF(c.deslocamento, 0)));
  if (enter) PI::terminarLigacao(d.e, false);
  QCOMPARE(d.e.cliquesLigacao, caminho);
  QList<QPointF> trilha;
  for (int i : caminho) trilha << pos[i];
  QCOMPARE(m->caminhoLigacao, trilha);
  QCOMPARE(FeicoesTexto::linhas(d.e.linhasManuais), manuais);
  // Linking goes on while a path is open, and also when nothing has ended it. A click 13 px off
  // leaves no path, but without Enter or a finished line the mode stays on; Enter after one click
  // turns it off.
  const bool emLigacao = !caminho.isEmpty() || (!enter && manuais.isEmpty());
  QCOMPARE(m->modoLigacao, emLigacao);
  QCOMPARE(d.e.ligarPontos->isChecked(), emLigacao);
  QCOMPARE(r.calls().size(), pergunta.isEmpty() ? 0 : 1);
  if (!pergunta.isEmpty()) {
    QCOMPARE(r.calls()[0].title, QStringLiteral("Ligar Pontos"));
    QCOMPARE(r.calls()[0].text, pergunta);
  }
  QList<bool> ligados(8, false);
  // Each finished line in the data uses A, B and C; D (index 7) is never clicked and must stay
  // unlinked.
  if (!manuais.isEmpty()) ligados[4] = ligados[5] = ligados[6] = true;
  QCOMPARE(d.e.pontoLigado, ligados);
  if (!manuais.isEmpty()) {
    // The new line is a row of its own, and the linked points go into the drawing.
    QCOMPARE(linhasTabela(d.e.tabelaFeicoes).last(),
             QStringLiteral("incluirFeicao3 s+|Cerca c (manual)|%1|Cercas|sem|alongarFeicao3 %2")
                 .arg("3", cliques.size() == 4 ? "n-" : "s+"));
    QCOMPARE(m->pontosSemCodigoIncluidos.size(), 3);
  }
  // Backspace in the middle of a path takes the last click back.
  if (caminho.size() == 3) {
    PI::desfazerClique(d.e);
    QCOMPARE(d.e.cliquesLigacao, caminho.mid(0, 2));
    QCOMPARE(m->caminhoLigacao.size(), 2);
  }
}

void TstPerimetroLigacao::letras() {
  Dialogo d(w.get());
  d.pontos({"cerca1", "cerca2", "cercab1", "cercab2"}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  PI::reagruparFeicoes(d.e);
  // Cerca already uses a and b, so c is free. The extra argument reserves letters not yet in any
  // line, which moves the answer on to d. Divisa has no line, so it starts at a.
  QCOMPARE(PI::letraLivre(d.e, 2), QStringLiteral("c"));
  QCOMPARE(PI::letraLivre(d.e, 2, {QStringLiteral("c")}), QStringLiteral("d"));
  QCOMPARE(PI::letraLivre(d.e, 5), QStringLiteral("a"));
  // All 26 lines can share the same two points, because only their letters matter here.
  for (char c = 'a'; c <= 'z'; ++c) {
    Feicoes::Linha l;
    l.codigo = 5;
    l.linha = QString(QLatin1Char(c));
    l.pontos = {{0, 0}, {1, 0}};
    l.indices = {0, 1};
    d.e.linhasManuais << l;
  }
  PI::reagruparFeicoes(d.e);
  // After z the names go on as numbers, counted from the letters used: 26 taken, so 27, and 28
  // when 27 is reserved.
  QCOMPARE(PI::letraLivre(d.e, 5), QStringLiteral("27"));
  QCOMPARE(PI::letraLivre(d.e, 5, {QStringLiteral("27")}), QStringLiteral("28"));
}

void TstPerimetroLigacao::automatico_data() {
  QTest::addColumn<QStringList>("nomes");
  QTest::addColumn<QList<QPointF>>("pos");
  QTest::addColumn<QList<int>>("ligadosAntes");
  QTest::addColumn<QStringList>("linhas");  // "letra:indices"
  QTest::addColumn<QString>("historico");
  QTest::addColumn<QString>("rotulo");
  const auto nomes = [](int n) {
    QStringList s;
    for (int i = 0; i < n; ++i) s << QStringLiteral("V%1").arg(i + 1);
    return s;
  };
  const QString ok =
      QStringLiteral("Ligar Automático — %1 linha(s) de Divisa com os pontos sem código");
  QStringList comCerca = nomes(8);
  // The coded point takes index 3, so the free points are 0, 1, 2 and 4 to 8. Its position 500 m
  // away must not break the chain.
  comCerca.insert(3, QStringLiteral("cerca1"));
  QTest::newRow("T 30: a 25 m gap followed in file order, coded points skipped")
      << comCerca << emLinha({0, 10, 20, 500, 30, 40, 65, 75, 85}) << QList<int>{}
      << QStringList{"a:0,1,2,4,5,6,7,8"} << ok.arg(1)
      << "Feição das 1 linha(s) ligadas (8 pontos):";
  // From (20, 0) the next point in the file is 31 m away, over the limit, so the chain turns to
  // point 5 at about 9.4 m. From there point 3 is about 27.2 m away, within reach, and file order
  // goes on to 4.
  QTest::newRow("31 m: on at the nearest free point within 30 m")
      << nomes(6) << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}, {51, 0}, {61, 0}, {25, 8}}
      << QList<int>{} << QStringList{"a:0,1,2,5,3,4"} << ok.arg(1)
      << "Feição das 1 linha(s) ligadas (6 pontos):";
  // 20 to 51 is a 31 m gap with no other free point near, so a second chain starts at 3. Each
  // chain ends 20 m from its start, within 30 m, and so is closed.
  QTest::newRow("31 m and nothing within 30 m: a new chain, each closed within 30 m")
      << nomes(6) << emLinha({0, 10, 20, 51, 61, 71}) << QList<int>{}
      << QStringList{"a:0,1,2,0", "b:3,4,5,3"} << ok.arg(2)
      << "Feição das 2 linha(s) ligadas (6 pontos):";
  // Points 4 and 5 are both 10 m from point 2, and 5 wins. The chain then takes 4 and closes,
  // since that is about 22.4 m from the start. Point 3 is out of reach and alone, so it makes no
  // line and the question counts 5 points.
  QTest::newRow("two free points equally near: the later one")
      << nomes(6) << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}, {65, 0}, {20, 10}, {20, -10}}
      << QList<int>{} << QStringList{"a:0,1,2,5,4,0"} << ok.arg(1)
      << "Feição das 1 linha(s) ligadas (5 pontos):";
  // The limit grows with the usual spacing of the points: 30 m where they lie 10 m apart, 40 m
  // here. So the last gap, 60 to 95, is followed; the ends lie 95 m apart and stay open.
  QTest::newRow("20 m apart: T 40 follows 35 m")
      << nomes(5) << emLinha({0, 20, 40, 60, 95}) << QList<int>{} << QStringList{"a:0,1,2,3,4"}
      << ok.arg(1) << "Feição das 1 linha(s) ligadas (5 pontos):";
  // The single 100 m gap does not stretch the limit enough to be followed. Point 3 is left out,
  // and the other three close because their ends are only 10 m apart.
  QTest::newRow("5, 5 and 100 m on a straight line: the first three closed")
      << nomes(4) << emLinha({0, 5, 10, 110}) << QList<int>{} << QStringList{"a:0,1,2,0"}
      << ok.arg(1) << "Feição das 1 linha(s) ligadas (3 pontos):";
  QTest::newRow("a ring closes") << nomes(8)
                                 << QList<QPointF>{{0, 0},   {10, 0},  {20, 0}, {20, 10},
                                                   {20, 20}, {10, 20}, {0, 20}, {0, 10}}
                                 << QList<int>{} << QStringList{"a:0,1,2,3,4,5,6,7,0"} << ok.arg(1)
                                 << "Feição das 1 linha(s) ligadas (8 pontos):";
  // The ends are 5 m apart, well within the limit, but closing needs at least three points.
  QTest::newRow("two points: never closed")
      << nomes(2) << emLinha({0, 5}) << QList<int>{} << QStringList{"a:0,1"} << ok.arg(1)
      << "Feição das 1 linha(s) ligadas (2 pontos):";
  QTest::newRow("a single free point")
      << nomes(1) << emLinha({0}) << QList<int>{} << QStringList{}
      << "Ligar Automático — não há pontos sem código livres para ligar"
      << "";
  // Two of the three points are taken, which leaves one free, too few for a line; the message is
  // the same as for a single point.
  QTest::newRow("points linked by hand are not free")
      << nomes(3) << emLinha({0, 5, 10}) << QList<int>{0, 1} << QStringList{}
      << "Ligar Automático — não há pontos sem código livres para ligar"
      << "";
}

void TstPerimetroLigacao::automatico() {
  QFETCH(QStringList, nomes);
  QFETCH(QList<QPointF>, pos);
  QFETCH(QList<int>, ligadosAntes);
  QFETCH(QStringList, linhas);
  QFETCH(QString, historico);
  QFETCH(QString, rotulo);
  Dialogo d(w.get());
  d.pontos(nomes, pos);
  for (int i : ligadosAntes) d.e.pontoLigado[i] = true;
  PI::reagruparFeicoes(d.e);
  // A leftover click, linking mode and a half-made path are set up first, so the checks at the end
  // can show that automatic linking clears all three.
  d.e.temClique = true;
  d.e.minimapa->modoLigacao = true;
  d.e.cliquesLigacao = {0};
  MrvdTestResponder r;
  if (!rotulo.isEmpty()) r.text(QStringLiteral("Divisa"));
  const int antes = WindowTest::history(*w).size();
  PI::ligacaoAutomatica(*w, d.e);
  // Exactly one history line is expected, whether lines were made or not.
  QCOMPARE(WindowTest::newLines(*w, antes), QStringList{historico});
  QCOMPARE(r.calls().size(), rotulo.isEmpty() ? 0 : 1);
  QStringList feitas;
  QList<bool> ligados(nomes.size(), false);
  for (int i : ligadosAntes) ligados[i] = true;
  for (const Feicoes::Linha& l : d.e.linhasManuais) {
    QStringList idx;
    QList<QPointF> p;
    // The points are rebuilt from the indexes, so a line whose coordinates and indexes disagree
    // fails. The same loop collects which points should now be marked as linked.
    for (int i : l.indices) {
      idx << QString::number(i);
      p << pos[i];
      ligados[i] = true;
    }
    QCOMPARE(l.codigo, 5);
    QCOMPARE(l.pontos, p);
    feitas << l.linha + ":" + idx.join(',');
  }
  QCOMPARE(feitas, linhas);
  QCOMPARE(d.e.pontoLigado, ligados);
  if (rotulo.isEmpty()) {
    QVERIFY(d.e.temClique);  // nothing changed
    return;
  }
  QCOMPARE(r.calls()[0].title, QStringLiteral("Ligar Automático"));
  QCOMPARE(r.calls()[0].text, rotulo);
  QVERIFY(!d.e.temClique);
  QVERIFY(!d.e.minimapa->modoLigacao);
  QVERIFY(d.e.cliquesLigacao.isEmpty());
  // One row for each new line, plus one for cerca1 where present: a lone coded point still gets a
  // row.
  QCOMPARE(d.e.tabelaFeicoes->rowCount(), linhas.size() + (nomes.contains("cerca1") ? 1 : 0));
}

// The real item dialog: "Divisa" already chosen, nothing editable.
void TstPerimetroLigacao::automaticoDivisaPreEscolhida() {
  Dialogo d(w.get());
  d.pontos({"V1", "V2"}, emLinha({0, 5}));
  PI::reagruparFeicoes(d.e);
  QString atual;
  QStringList itens;
  // Starts at the opposite of what is expected, so the check fails if the callback never runs. The
  // values are copied out because the dialog is gone when they are compared.
  bool editavel = true;
  WindowTest::onNextModal([&](QWidget* m) {
    auto* dlg = qobject_cast<QInputDialog*>(m);
    QVERIFY(dlg);
    atual = dlg->textValue();
    itens = dlg->comboBoxItems();
    editavel = dlg->isComboBoxEditable();
    // OK is pressed without touching the list, so the feature of the new line comes from the
    // preselected item.
    QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  PI::ligacaoAutomatica(*w, d.e);
  QCOMPARE(atual, QStringLiteral("Divisa"));
  QCOMPARE(itens, (QStringList{"Estrada", "Curso d'água", "Cerca", "Muro", "Vala", "Divisa"}));
  QVERIFY(!editavel);
  QCOMPARE(FeicoesTexto::linhas(d.e.linhasManuais),
           QStringList{"5:a:0,1 = 500000.000000 7400000.000000, 500005.000000 7400000.000000"});
}

void TstPerimetroLigacao::inserirPonto_data() {
  QTest::addColumn<QString>("digitado");
  QTest::addColumn<QString>("nome");
  QTest::addColumn<QString>("cercaA");  // the table row of Cerca a afterwards
  QTest::addColumn<bool>("cancelar");
  // An empty name becomes P followed by the new point count: 57 points, so P58.
  QTest::newRow("no name among 57 points") << ""
                                           << "P58"
                                           << "2" << false;
  // After trimming, "cercaa1" reads as prefix cerca and line a, so the point joins cerca1 and
  // cerca2 and the count goes from 2 to 3.
  QTest::newRow("a coded name, trimmed, joins its line") << "  cercaa1 "
                                                         << "cercaa1"
                                                         << "3" << false;
  QTest::newRow("cancelled") << "P1"
                             << ""
                             << "2" << true;
}

void TstPerimetroLigacao::inserirPonto() {
  QFETCH(QString, digitado);
  QFETCH(QString, nome);
  QFETCH(QString, cercaA);
  QFETCH(bool, cancelar);
  Dialogo d(w.get());
  QStringList nomes{"cerca1", "cerca2"};
  QList<QPointF> pos{{600000, 7500000}, {600050, 7500000}};
  // Two fence points plus P3 to P57 make 57. The last one lies at 600057, 7500128.5 (7500100 + 0.5
  // × 57), which the dialog is expected to offer as its starting position.
  for (int i = 3; i <= 57; ++i) {
    nomes << QStringLiteral("P%1").arg(i);
    pos << QPointF(600000 + i, 7500100 + 0.5 * i);
  }
  d.pontos(nomes, pos);
  PI::reagruparFeicoes(d.e);
  QStringList campos;
  WindowTest::onNextModal([&](QWidget* m) {
    QCOMPARE(m->objectName(), QStringLiteral("dialogoInserirPonto"));
    QCOMPARE(m->windowTitle(), QStringLiteral("Inserir Ponto"));
    QCOMPARE(m->parentWidget(), w.get());
    auto* n = m->findChild<QLineEdit*>(QStringLiteral("nomePonto"));
    QCOMPARE(n->placeholderText(),
             QStringLiteral("ex.: cercaa1 (com código entra na linha) ou P01"));
    for (const char* s : {"estePonto", "nortePonto", "cotaPonto"}) {
      auto* sb = m->findChild<QDoubleSpinBox*>(QLatin1String(s));
      // Each box is written as name, value, minimum..maximum, decimals and minimum width. This is
      // read before any typing, so it shows what the dialog opens with.
      campos << QStringLiteral("%1 %2 %3..%4 %5 %6")
                    .arg(QLatin1String(s))
                    .arg(sb->value(), 0, 'f', 4)
                    .arg(sb->minimum(), 0, 'f', 0)
                    .arg(sb->maximum(), 0, 'f', 0)
                    .arg(sb->decimals())
                    .arg(sb->minimumWidth());
    }
    auto* botoes = m->findChild<QDialogButtonBox*>();
    if (cancelar) {
      QTest::mouseClick(botoes->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      // Leaves before the name is typed, so the "P1" of the cancelled row is never entered.
      return;
    }
    n->setFocus();
    QTest::keyClicks(n, digitado);
    auto* z = m->findChild<QDoubleSpinBox*>(QStringLiteral("cotaPonto"));
    z->setFocus();
    // The box opens showing 0, and selecting its text first lets 812 replace it.
    QTest::keyClick(z, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(z, QStringLiteral("812"));
    QTest::mouseClick(botoes->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  d.e.temClique = true;
  PI::inserirPontoPorCoordenadas(*w, d.e);
  // East and north come from the last point of the list, while the height starts at 0 and is not
  // copied. This holds for the cancelled row too.
  QCOMPARE(campos, (QStringList{"estePonto 600057.0000 -100000000..100000000 4 180",
                                "nortePonto 7500128.5000 -100000000..100000000 4 180",
                                "cotaPonto 0.0000 -100000000..100000000 3 180"}));
  QCOMPARE(linhasTabela(d.e.tabelaFeicoes),
           QStringList{"incluirFeicao1 s+|Cerca a|" + cercaA + "|Cercas|sem|alongarFeicao1 s+"});
  if (cancelar) {
    QCOMPARE(int(d.e.pontosLevantamento.size()), 57);
    QVERIFY(d.e.temClique);
    return;
  }
  QCOMPARE(int(d.e.pontosLevantamento.size()), 58);
  const ImportPontos::Ponto& p = d.e.pontosLevantamento.back();
  QCOMPARE(QStringList({p.nome, p.descricao, p.status}), QStringList({nome, "", ""}));
  // East and north were left as offered, the height is the typed one, and a typed point carries no
  // uncertainties.
  QCOMPARE(QList<double>({p.e, p.n, p.z, p.sigmaX, p.sigmaY, p.sigmaZ}),
           QList<double>({600057, 7500128.5, 812, 0, 0, 0}));
  QVERIFY(!p.flutuante && p.linha == 0);
  // Names, positions and the two flag lists run parallel by index, so the new point has to be
  // added at the end of each of them.
  QCOMPARE(d.e.nomes.last(), nome);
  QCOMPARE(d.e.posicoes.last(), QPointF(600057, 7500128.5));
  QCOMPARE(d.e.pontoManual.size(), 58);
  QVERIFY(d.e.pontoManual.last() && !d.e.pontoLigado.last());
  // Only the new point is marked as typed by hand; the 57 earlier ones keep their flags.
  QCOMPARE(d.e.pontoManual.count(true), 1);
  QVERIFY(!d.e.temClique);
}

// The .moc include after this line supplies the meta-object code for a Q_OBJECT class declared in
// a .cpp file; without it the slots would not link.
QTEST_MAIN(TstPerimetroLigacao)
#include "tst_perimetro_ligacao.moc"
