// The point import dialog driven as a user would: format controls, role combos, "✕", the
// column menu, FLOAT choice, zones, the table's rows and columns, templates stored in the
// settings file (read back by QSettings and Python's json) and the preview's pixels.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "base/AppTheme.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/points/ImportPontosDialog.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"

using namespace ImportPontos;
using Dialogo = std::unique_ptr<ImportPontosDialog>;

namespace {

// The dialog parses the bytes passed in, so the path serves as a name and the tests need no file
// at it. Showing the dialog and running the events once settles its layout and the questions of
// size, visibility and popups that the tests ask. The unique_ptr destroys the dialog at the end of
// the test's scope, along with the widgets the helpers return as plain pointers.
Dialogo abrir(const QByteArray& bytes, int fuso = 22,
              const QString& nome = QStringLiteral("/tmp/pontos.csv")) {
  Dialogo d(new ImportPontosDialog(nome, bytes, fuso, {}));
  d->show();
  QCoreApplication::processEvents();
  return d;
}

// Lets deleteLater and queued calls run, as the event loop would after a click.
void girar() {
  // Outside a running event loop processEvents leaves DeferredDelete events waiting, so they are
  // sent by hand first. The loop repeats because a handler run in one round may queue a call or a
  // deletion that the next round has to deliver.
  for (int i = 0; i < 3; ++i)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete),
        QCoreApplication::processEvents();
}

// The lookup matches both the object name and the type T, so a renamed widget and one of another
// class both give null. The warning puts the name in the test log, since callers use the pointer
// at once.
template <class T>
T* filho(QWidget* d, const QString& nome) {
  T* w = d->findChild<T*>(nome);
  if (!w) qWarning("widget %s not found", qPrintable(nome));
  return w;
}

// The order is that of the child list, so comparisons against a whole list also fix the order in
// which the labels are created. isHidden asks about the label itself and not its parents. A label
// waiting for deleteLater is still a child, which is why callers run girar before reading.
QStringList textos(QWidget* d, const char* objeto) {
  QStringList out;
  for (QLabel* l : d->findChildren<QLabel*>(QLatin1String(objeto)))
    if (!l->isHidden()) out << l->text();
  return out;
}

// Gives one "header=role" entry per table column, such as "Este=Este (X)". The header comes from
// the model and the role from the combo inside the widget set on row 0 of that column, so the two
// halves are read from separate places and must agree. Columns not in use have no entry.
QStringList cabecalhos(ImportPontosDialog* d) {
  auto* g = d->findChild<QTableView*>(QStringLiteral("ipGrade"));
  QStringList out;
  for (int c = 0; c < g->model()->columnCount(); ++c) {
    auto* combo = g->indexWidget(g->model()->index(0, c))->findChild<QComboBox*>();
    out << g->model()->headerData(c, Qt::Horizontal).toString() + QLatin1Char('=') +
               combo->currentText();
  }
  return out;
}

// Opens the combo's list and clicks the item, as a user picks a role.
void escolher(QComboBox* combo, const QString& texto) {
  // The popup must be open before the item is measured, because visualRect needs a laid-out view,
  // and scrollTo brings a role far down the list inside the viewport where the click can land.
  // Clicking goes the way of a user's choice, which setCurrentIndex would not: that call does not
  // emit the combo's activated signal.
  combo->showPopup();
  QAbstractItemView* v = combo->view();
  const int i = combo->findText(texto);
  // QVERIFY needs a void function and returns from this helper alone. The calling test goes on
  // after a failure here, though it is already marked as failed.
  QVERIFY(i >= 0);
  const QModelIndex idx = v->model()->index(i, 0);
  v->scrollTo(idx);
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(idx).center());
  girar();
}

QComboBox* comboPapel(ImportPontosDialog* d, int coluna) {
  return d->findChild<QComboBox*>(QStringLiteral("ipPapel%1").arg(coluna));
}

// Relies on the click returning while the menu is still open, so that the caller can read its
// actions, trigger one and close it. Callers that look for the menu's removal run girar after
// close, because the deletion is deferred.
QMenu* abrirMenu(ImportPontosDialog* d) {
  QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ipAdicionar")), Qt::LeftButton);
  QCoreApplication::processEvents();
  return d->findChild<QMenu*>(QStringLiteral("ipMenuColunas"));
}

// Entries keep the menu's order, and "[off]" marks a disabled one, so a single list comparison
// checks text, order and state together.
QStringList acoes(QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions())
    out << (a->isEnabled() ? QString() : QStringLiteral("[off]")) + a->text();
  return out;
}

// Template chips are told from the dialog's other buttons by the "ipModelo" property; a button
// without it gives an invalid QVariant, which toBool turns into false. A trailing "*" marks the
// checked chip, so the lists in the tests also show which one is active.
QStringList chipsModelo(ImportPontosDialog* d) {
  QStringList out;
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->property("ipModelo").toBool() && !b->isHidden())
      out << b->text() + (b->isChecked() ? QStringLiteral("*") : QString());
  return out;
}

// Compares the raw button text, in which a literal ampersand is written "&&". Unlike chipsModelo
// it looks at all buttons, not just template chips, so the text has to be unique in the dialog.
QPushButton* chip(ImportPontosDialog* d, const QString& texto) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (!b->isHidden() && b->text() == texto) return b;
  return nullptr;
}

// QSettings cannot be copied; returning it by value works because the return expression constructs
// the caller's object directly. Each call gives a new object on the user's INI file, so a value
// read through it does not come from an object the dialog holds.
QSettings ini() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}

// Puts raw bytes under the templates' key, which lets a test store entries that saving through the
// dialog would not produce. Each test calls it before opening the dialog that should see the
// templates.
void gravarModelos(const QByteArray& json) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
              QStringLiteral("Marvendo"));
  s.setValue(QStringLiteral("ImportPontos/modelos"), json);
  s.sync();
}

// The common input: semicolons between fields, decimal commas, a header and three points. Four of
// its five columns are in the table on opening; "Descrição" is recognised but stays in the column
// menu, which several tests depend on.
const QByteArray kBasico =
    "Nome;Este;Norte;Cota;Descrição\r\n"
    "P1;500000,100;7500000,200;800,5;CERCA\r\n"
    "P2;500010,000;7500020,000;801,0;MARCO\r\n"
    "P3;500030,000;7500005,000;802,0;CERCA\r\n";

}  // namespace

// Each test opens its own dialogs, so the state they share is the settings file, which init
// clears. Data is passed as bytes and checks go mainly through object names such as "ipGrade" or
// "ipChip", making those names part of what the dialog must keep.
class TstImportPontosDialog : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function and each data row. Removing the group deletes all keys below
  // it; otherwise a template saved by one test would show up among the chips of the next and could
  // even apply itself to a file with the same header.
  void init() {
    QSettings s = ini();
    s.remove(QStringLiteral("ImportPontos"));
    s.sync();
  }

  void formatoReler() {
    Dialogo d = abrir(kBasico);
    QCOMPARE(textos(d.get(), "ipChip"),
             QStringList({"3 linha(s) de dados", "5 coluna(s)", "1ª linha é cabeçalho",
                          "separador: ponto e vírgula", "decimal: vírgula"}));
    QCOMPARE(cabecalhos(d.get()),
             QStringList({"Nome=Nome", "Este=Este (X)", "Norte=Norte (Y)", "Cota=Cota (Z)"}));
    // A hand-made role goes away with each re-read.
    QTest::mouseClick(filho<QToolButton>(d.get(), "ipTirar3"), Qt::LeftButton);
    girar();
    QCOMPARE(d->colunasEmUso(), 3);
    // Index 2 of this combo is the decimal point. Changing it parses the bytes again and detects
    // the roles afresh, so the column just removed returns and the count goes from 3 back to 4.
    filho<QComboBox>(d.get(), "ipDecimal")->setCurrentIndex(2);
    girar();
    QVERIFY(textos(d.get(), "ipChip").contains("decimal: ponto"));
    QCOMPARE(d->colunasEmUso(), 4);
    QTest::mouseClick(filho<QToolButton>(d.get(), "ipTirar3"), Qt::LeftButton);
    girar();
    // Index 2 means no header. The first line now counts as data, so 3 rows become 4, and the
    // chips change from the header-based one to "Automático" and the two coordinate orders, since
    // there are no names to go by.
    filho<QComboBox>(d.get(), "ipCabecalho")->setCurrentIndex(2);
    girar();
    QCOMPARE(textos(d.get(), "ipChip"),
             QStringList({"4 linha(s) de dados", "5 coluna(s)", "sem cabeçalho",
                          "separador: ponto e vírgula", "decimal: ponto"}));
    QCOMPARE(chipsModelo(d.get()), QStringList({"Automático*", "N E Z", "E N Z"}));
    filho<QComboBox>(d.get(), "ipCabecalho")->setCurrentIndex(0);
    // Index 3 forces the comma, although the file is separated by semicolons. It shows that an
    // explicit choice wins over detection; the next step returns to automatic before the skip
    // count is tried.
    filho<QComboBox>(d.get(), "ipSeparador")->setCurrentIndex(3);
    girar();
    QVERIFY(textos(d.get(), "ipChip").contains("separador: vírgula"));
    filho<QComboBox>(d.get(), "ipSeparador")->setCurrentIndex(0);
    // Skipping one line drops the header itself. Detection then starts at P1, finds no header and
    // still counts 3 data rows, unlike the 4 seen above when the header line was kept as data.
    filho<QSpinBox>(d.get(), "ipPular")->setValue(1);
    girar();
    QCOMPARE(textos(d.get(), "ipChip").mid(0, 3),
             QStringList({"3 linha(s) de dados", "5 coluna(s)", "sem cabeçalho"}));
  }

  void papeis() {
    Dialogo d = abrir(kBasico);
    // A second "Norte (Y)": the first leaves the table and waits in the column menu.
    escolher(comboPapel(d.get(), 3), QStringLiteral("Norte (Y)"));
    QCOMPARE(cabecalhos(d.get()), QStringList({"Nome=Nome", "Este=Este (X)", "Cota=Norte (Y)"}));
    QMenu* m = abrirMenu(d.get());
    QVERIFY(m);
    // An entry is made of the header, a sample value from the data and, when a role was detected,
    // that role. The displaced column still offers "Norte (Y)" even though another column now
    // holds it.
    QCOMPARE(acoes(m), QStringList({"Norte   —   7500000,200   → Norte (Y)",
                                    "Descrição   —   CERCA   → Descrição"}));
    m->close();
    girar();
    QVERIFY(!d->findChild<QMenu*>());
    // "Descrição" twice stays twice.
    escolher(comboPapel(d.get(), 0), QStringLiteral("Descrição"));
    QCOMPARE(cabecalhos(d.get()),
             QStringList({"Nome=Descrição", "Este=Este (X)", "Cota=Norte (Y)"}));
    // Back from the menu: its detected role is held, so it comes back as "Descrição".
    m = abrirMenu(d.get());
    // The menu lists columns in file order, so entry 0 is "Norte", file column 1 + 1. A coordinate
    // role can be held by one column at a time, while "Descrição" may repeat, which is why the
    // column returns with the latter and takes nothing from "Cota".
    m->actions().at(0)->trigger();
    m->close();
    girar();
    QCOMPARE(cabecalhos(d.get()),
             QStringList({"Nome=Descrição", "Este=Este (X)", "Norte=Descrição", "Cota=Norte (Y)"}));
    // Every "✕": an empty table, every column in the menu, which still opens.
    for (int i = 0; i < 4; ++i) {
      // The number in "ipTirar%1" is the column's place in the file, not in the shrinking table.
      // After columns 0 and 1 are gone, two remain, and the next button is still "ipTirar2";
      // numbering by table position would leave no such button.
      QTest::mouseClick(filho<QToolButton>(d.get(), QStringLiteral("ipTirar%1").arg(i)),
                        Qt::LeftButton);
      girar();
      QCOMPARE(d->colunasEmUso(), 3 - i);
    }
    QCOMPARE(filho<QTableView>(d.get(), "ipGrade")->model()->columnCount(), 0);
    m = abrirMenu(d.get());
    QCOMPARE(m->actions().size(), 5);
    m->close();
    // With no columns there are no coordinates, so the check text must carry its error colour and
    // the import button must be off.
    QVERIFY(d->textoConferencia().contains(QStringLiteral("#b3261e")));
    QVERIFY(!filho<QPushButton>(d.get(), "ipImportar")->isEnabled());
  }

  void menuTextos() {
    // The two long values sit on either side of the shortening limit: 24 characters are shown
    // whole, while 25 become the first 22 plus an ellipsis. The empty field checks the
    // placeholder, and the ampersands check that they are doubled, as a menu would otherwise take
    // them for shortcut marks.
    const QByteArray bytes =
        "Nome;Este;Norte;Vinte e quatro;Vinte e cinco;Vazia;A&B\n"
        "P1;500000;7500000;123456789012345678901234;1234567890123456789012345;;x&y\n";
    Dialogo d = abrir(bytes);
    QMenu* m = abrirMenu(d.get());
    QCOMPARE(acoes(m), QStringList({"Vinte e quatro   —   123456789012345678901234",
                                    "Vinte e cinco   —   1234567890123456789012…",
                                    "Vazia   —   (vazia)", "A&&B   —   x&&y"}));
    m->close();
    // Columns 0 to 2 are already in use through their detected roles, so adding 3 to 6 uses up all
    // seven and turns the button off.
    for (int i = 3; i < 7; ++i) d->adicionarColuna(i);
    QVERIFY(!filho<QPushButton>(d.get(), "ipAdicionar")->isEnabled());
    // The button is off; the menu itself still says why.
    QMetaObject::invokeMethod(d.get(),
                              [&] { d->findChild<QPushButton*>("ipAdicionar")->setEnabled(true); });
    m = abrirMenu(d.get());
    QCOMPARE(acoes(m), QStringList({"[off]Todas as colunas já estão em uso"}));
    m->close();
  }

  void camadaPorDescricao() {
    Dialogo d = abrir(kBasico);
    QCOMPARE(d->colunasEmUso(), 4);
    auto* r = filho<QRadioButton>(d.get(), "ipPorDescricao");
    QVERIFY(r->isEnabled());  // detected, though not in use
    // Taking layers from the description needs that column, so choosing the option also brings it
    // into the table. It lands last because it is the file's fifth column.
    QTest::mouseClick(r, Qt::LeftButton);
    girar();
    QVERIFY(d->camadaPorDescricao());
    QCOMPARE(cabecalhos(d.get()).last(), QStringLiteral("Descrição=Descrição"));
    // A file without a description column: the option is off and the single layer chosen.
    Dialogo s = abrir("Nome;Este;Norte\nP1;500000;7500000\n");
    QVERIFY(!filho<QRadioButton>(s.get(), "ipPorDescricao")->isEnabled());
    QVERIFY(!s->camadaPorDescricao());
  }

  void flutuantes() {
    const QByteArray bytes =
        "Nome;Este;Norte;Cota;Status\n"
        "P1;500000;7500000;10;FIX\nP2;500010;7500010;10;FLOAT\nP3;500020;7500030;10;FIX\n";
    Dialogo d = abrir(bytes);
    auto* combo = filho<QComboBox>(d.get(), "ipFlutuantes");
    auto* botao = filho<QPushButton>(d.get(), "ipImportar");
    QVERIFY(!combo->isHidden());
    QCOMPARE(botao->text(), QStringLiteral("Importar 3 ponto(s)"));
    QCOMPARE(
        filho<QLabel>(d.get(), "ipResumo")->text(),
        QStringLiteral(
            "Pronto para importar <b>3 ponto(s)</b> <span style='color:#b06a00'>(1 FLOAT)</span>"));
    // Skipping FLOAT points lowers the number to import from 3 to 2, but the summary keeps "(1
    // FLOAT)", as that figure describes the file and not the selection.
    escolher(combo, QStringLiteral("FLOAT: pular"));
    QCOMPARE(d->flutuantes(), 1);
    QCOMPARE(botao->text(), QStringLiteral("Importar 2 ponto(s)"));
    QCOMPARE(
        filho<QLabel>(d.get(), "ipResumo")->text(),
        QStringLiteral(
            "Pronto para importar <b>2 ponto(s)</b> <span style='color:#b06a00'>(1 FLOAT)</span>"));
    QCOMPARE(int(d->pontos().size()), 2);
    // P2 is left out of the result rather than flagged in it, so P3 moves up to index 1.
    QCOMPARE(d->pontos().at(1).nome, QStringLiteral("P3"));
    QVERIFY(d->textoConferencia().contains(
        QStringLiteral("<b>1 ponto(s) FLOAT</b> (não fixos): P2 (FLOAT)")));
    QVERIFY(filho<QLabel>(d.get(), "ipNotaGrade")
                ->text()
                .endsWith(QStringLiteral(" · em laranja: pontos FLOAT")));
    // A file without a status column hides the choice.
    Dialogo s = abrir(kBasico);
    QVERIFY(filho<QComboBox>(s.get(), "ipFlutuantes")->isHidden());
  }

  void fusos() {
    // The caller suggests zone 22 but the file's own column says 23S, and the file wins. With no
    // such column, as in the next case, the caller's zone stands.
    Dialogo d = abrir("Nome;Este;Norte;Sistema\nP1;500000;7500000;UTM 23S\n", 22);
    QCOMPARE(d->fuso(), 23);
    QVERIFY(d->textoConferencia().contains(QStringLiteral("Fuso lido do arquivo: <b>UTM 23S</b>")));
    Dialogo s = abrir(kBasico, 22);
    QCOMPARE(s->fuso(), 22);
    auto* combo = filho<QComboBox>(s.get(), "ipFuso");
    // Nine entries ending at 26S, starting at 18. A zone outside the list, such as the 40 passed
    // below, falls back to the first entry, 18.
    QCOMPARE(combo->count(), 9);
    QCOMPARE(combo->itemText(8), QStringLiteral("SIRGAS 2000 / UTM 26S"));
    Dialogo f = abrir(kBasico, 40);
    QCOMPARE(f->fuso(), 18);
    // The caller's filler, with an empty choice first: no zone, no import.
    Dialogo c(new ImportPontosDialog("/tmp/p.csv", kBasico, 0, [](QComboBox* cb, int) {
      cb->addItem(QStringLiteral("(escolha)"), 0);
      cb->addItem(QStringLiteral("UTM 24S"), 24);
    }));
    QCOMPARE(c->fuso(), 0);
    QVERIFY(!c->findChild<QPushButton*>("ipImportar")->isEnabled());
    QCOMPARE(c->findChild<QLabel*>("ipResumo")->text(),
             QStringLiteral(
                 "<span style='color:#b06a00'>Escolha o fuso (Sistema) para importar</span>"));
  }

  void linhasEColunas() {
    QByteArray bytes = "Nome;Este;Norte\n";
    for (int i = 0; i < 61; ++i)
      bytes += "P" + QByteArray::number(i) + ";" + QByteArray::number(500000 + i) + ";7500000\n";
    Dialogo d = abrir(bytes);
    auto* g = filho<QTableView>(d.get(), "ipGrade");
    // 61 is not the number of data rows shown: it is row 0 with the role controls plus the first
    // 60 rows. The 61st data row is left out of the table but not out of pontos(), which still
    // returns all 61 points.
    QCOMPARE(g->model()->rowCount(), 61);
    QCOMPARE(filho<QLabel>(d.get(), "ipNotaGrade")->text(),
             QStringLiteral("mostrando as 60 primeiras de 61 linhas"));
    QCOMPARE(int(d->pontos().size()), 61);
    QCOMPARE(g->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);

    QByteArray largo =
        "Nome;Este;Norte;Cota;SigmaX;SigmaY;SigmaZ;Descricao;Status;D1;D2\n"
        "P1;500000;7500000;1;0,01;0,01;0,02;CERCA;FIX;a;b\n";
    Dialogo w = abrir(largo);
    // The first seven columns are in use on opening, so adding 7 to 10 makes eleven. With that
    // many the columns no longer stretch to share the width; they keep at least 96 pixels each and
    // can be resized by hand.
    for (int i = 7; i < 11; ++i) w->adicionarColuna(i);
    auto* gw = filho<QTableView>(w.get(), "ipGrade");
    QCOMPARE(gw->model()->columnCount(), 11);
    QCOMPARE(gw->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    for (int c = 0; c < 11; ++c) QVERIFY2(gw->columnWidth(c) >= 96, qPrintable(QString::number(c)));
  }

  // Every cell the table shows: its text as Python's csv module reads the file, its colours by
  // the column's role (orange rows where the status is not fixed), bold names; both palettes.
  void gradeCelulas_data() {
    QTest::addColumn<bool>("escuro");
    QTest::newRow("claro") << false;
    QTest::newRow("escuro") << true;
  }
  void gradeCelulas() {
    QFETCH(bool, escuro);
    // The rows hold what a plain split on semicolons would get wrong: a separator inside quotes,
    // doubled quotes, blanks around a name and empty fields. Python reads the same bytes from a
    // file and strips each field, giving expected texts that do not depend on the dialog's own
    // parser.
    const QByteArray bytes =
        "Nome;Este;Norte;Cota;Descrição;Solution Status;SigmaX;Lat\n"
        "P1;500000,5;7500000,25;800;CERCA;FIX;0,01;-23,5\n"
        "\"M; 2\";500010;7500010;801;\"açude \"\"velho\"\"\";Float;0,02;\n"
        "  P3 ;500020;7500020;;;;;\n"
        "P4;500030;7500030;803;MARCO;RTK Fixed;;-23,6\n";
    QTemporaryDir dir;
    const QString csv = dir.filePath("p.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const RunTool::Result py = RunTool::python(
        "import csv, json, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline=''), delimiter=';'))\n"
        "print(json.dumps([[c.strip() for c in r] for r in rows[1:]]))\n",
        {csv});
    QVERIFY2(py.exitCode == 0, py.err.constData());
    const QJsonArray linhas = QJsonDocument::fromJson(py.out).array();
    QCOMPARE(linhas.size(), 4);

    // Restores the standard palette from a destructor, because a failing QCOMPARE returns from the
    // test at once and would leave the dark palette to later tests. Being declared before the
    // dialog, it is destroyed after it.
    struct Paleta {
      bool escura;
      ~Paleta() {
        if (escura) QApplication::setPalette(QApplication::style()->standardPalette());
      }
    } paleta{escuro};
    if (escuro) applyApplicationTheme(true);
    Dialogo d = abrir(bytes);
    // Brings the remaining columns into use, so that the table shows all eight in file order.
    // Without this the index c below could not stand for the table column, the field in Python's
    // rows and the role in papeis at the same time.
    d->adicionarColuna(4);  // Descrição
    d->adicionarColuna(5);  // Status
    d->definirPapel(7, Latitude);
    girar();
    const std::vector<Papel> papeis = {Nome,      Este,   Norte,  Cota,
                                       Descricao, Status, SigmaX, Latitude};
    // Indexed by the numeric value of Papel, with an empty entry at 0 for the ignored role. A
    // change in the order of that enum has to be followed here, and it would also alter the
    // meaning of stored templates, which save the same numbers.
    const QStringList cores = {"",        "#2f3a44", "#c0392b", "#1f6fb2", "#4f8a1f", "#7b847c",
                               "#7b847c", "#7b847c", "#8a5419", "#6b5aa6", "#0e7c86", "#0e7c86"};
    QStringList esperado, obtido;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c) {
        const QColor cor(cores[papeis[size_t(c)]]);
        const QString status = linhas[r].toArray()[5].toString();
        QColor fundo = cor;
        fundo.setAlpha(escuro ? 40 : 18);
        // An empty status does not count as FLOAT, so P3 keeps the role tints and only the "Float"
        // row turns orange. There the orange replaces the tint in all eight cells.
        if (status != "FIX" && status != "RTK Fixed" && !status.isEmpty())
          fundo = QColor(240, 160, 32, escuro ? 70 : 45);
        const bool colorida = papeis[size_t(c)] != Nome && papeis[size_t(c)] != Descricao &&
                              papeis[size_t(c)] != Status;
        // The three strings go in through one arg call, which fills %3 to %5 in a single pass, so
        // a percent sign inside a cell's text is not taken for a later placeholder. Under the
        // light palette the background for Este reads "#12c0392b", as alpha 18 is 0x12. A "-"
        // stands for a cell without its own text colour.
        esperado << QStringLiteral("%1,%2 %3 | %4 | %5 | %6")
                        .arg(r + 1)
                        .arg(c)
                        .arg(linhas[r].toArray()[c].toString(), fundo.name(QColor::HexArgb),
                             colorida ? (escuro ? cor.lighter(170) : cor.darker(115)).name()
                                      : QStringLiteral("-"))
                        .arg(papeis[size_t(c)] == Nome);
      }
    auto* g = filho<QTableView>(d.get(), "ipGrade");
    const QAbstractItemModel* m = g->model();
    // Four data rows plus the control row. The loop below therefore starts at 1, matching the r +
    // 1 used in the expected entries.
    QCOMPARE(m->rowCount(), 5);
    QCOMPARE(m->columnCount(), 8);
    for (int r = 1; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex i = m->index(r, c);
        const QVariant fg = i.data(Qt::ForegroundRole);
        obtido << QStringLiteral("%1,%2 %3 | %4 | %5 | %6")
                      .arg(r)
                      .arg(c)
                      .arg(i.data().toString(),
                           i.data(Qt::BackgroundRole).value<QBrush>().color().name(QColor::HexArgb),
                           fg.isValid() ? fg.value<QBrush>().color().name() : QStringLiteral("-"))
                      .arg(i.data(Qt::FontRole).value<QFont>().bold());
      }
    QCOMPARE(obtido, esperado);
    // Row 0 holds the role controls only; the row headers count the file's rows.
    QCOMPARE(m->index(0, 0).data(), QVariant());
    QVERIFY(g->indexWidget(m->index(0, 0))->findChild<QComboBox*>());
    QCOMPARE(m->headerData(0, Qt::Vertical).toString(), QString());
    QCOMPARE(m->headerData(4, Qt::Vertical).toString(), QStringLiteral("4"));
    QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    QCOMPARE(g->rowHeight(0), 36);
    QCOMPARE(g->rowHeight(1), 22);
  }

  void tamanho() {
    Dialogo d = abrir(kBasico);
    const QRect g = QGuiApplication::primaryScreen()->availableGeometry();
    // The dialog takes 94 % of the available width up to 1500 and 92 % of the height up to 920,
    // with fractions cut off. The minimum is capped by the resulting size, so on a small screen it
    // cannot exceed what fits there.
    const int w = qMin(int(g.width() * 0.94), 1500), h = qMin(int(g.height() * 0.92), 920);
    QCOMPARE(d->size(), QSize(w, h));
    QCOMPARE(d->minimumSize(), QSize(qMin(w, 760), qMin(h, 520)));
    // The side panel's width follows the screen's width, not the dialog's. The card is found by
    // its place among the "ipCard" frames, so a new card placed before it would shift this index.
    QCOMPARE(d->findChildren<QFrame*>("ipCard").at(2)->width(), g.width() < 1500 ? 280 : 330);
    QCOMPARE(d->windowTitle(), QStringLiteral("Importar Pontos"));
  }

  // Screens of given sizes: the offscreen platform reads them from a JSON file, so each row
  // runs this program again with that file and checks the dialog there.
  void tamanhoTelas_data() {
    QTest::addColumn<QSize>("tela");
    QTest::addColumn<QSize>("dialogo");
    QTest::addColumn<int>("lateral");
    // 1366 × 0.94 = 1284.04 gives 1284 and 768 × 0.92 = 706.56 gives 706. The second row reaches
    // both caps, and the third gives 752 × 460, below the usual minimum of 760 × 520, so there the
    // minimum equals the size.
    QTest::newRow("1366 x 768") << QSize(1366, 768) << QSize(1284, 706) << 280;
    QTest::newRow("1920 x 1040") << QSize(1920, 1040) << QSize(1500, 920) << 330;
    QTest::newRow("800 x 500") << QSize(800, 500) << QSize(752, 460) << 280;
  }
  void tamanhoTelas() {
    QFETCH(QSize, tela);
    QFETCH(QSize, dialogo);
    QFETCH(int, lateral);
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("telas.json"));
    QFile f(json);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        QStringLiteral("{\"screens\":[{\"name\":\"t\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                       "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
            .arg(tela.width())
            .arg(tela.height())
            .toUtf8());
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + json);
    // Passes the expected figures to the child process as size, minimum size and side width. Five
    // values are sent because tamanhoNaTela takes exactly that count as the sign that it was
    // started from here.
    env.insert(QStringLiteral("MRVD_TELA_ESPERADA"), QStringLiteral("%1,%2,%3,%4,%5")
                                                         .arg(dialogo.width())
                                                         .arg(dialogo.height())
                                                         .arg(qMin(dialogo.width(), 760))
                                                         .arg(qMin(dialogo.height(), 520))
                                                         .arg(lateral));
    p.setProcessEnvironment(env);
    // Naming the one function keeps the child from running this test again and starting further
    // processes.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("tamanhoNaTela")});
    QVERIFY(p.waitForFinished(TimeScale::timeout(30000)));
    const QByteArray saida = p.readAllStandardOutput();
    QVERIFY2(p.exitCode() == 0, saida.constData());
    // A skipped test also ends with exit code 0, so the PASS line is what proves that the child
    // made its checks.
    QVERIFY2(saida.contains("PASS   : TstImportPontosDialog::tamanhoNaTela()"), saida.constData());
  }
  void tamanhoNaTela() {
    // In an ordinary run the variable is unset, and splitting an empty text gives a list of one
    // element, so the test skips itself.
    const QStringList e = qEnvironmentVariable("MRVD_TELA_ESPERADA").split(',');
    if (e.size() != 5) QSKIP("run by tamanhoTelas");
    Dialogo d = abrir(kBasico);
    QCOMPARE(d->size(), QSize(e[0].toInt(), e[1].toInt()));
    QCOMPARE(d->minimumSize(), QSize(e[2].toInt(), e[3].toInt()));
    QCOMPARE(d->findChildren<QFrame*>("ipCard").at(2)->width(), e[4].toInt());
    QCOMPARE(d->findChildren<QFrame*>("ipCard").at(3)->width(), e[4].toInt());
  }

  void textoDeFora() {
    // The name contains markup and an ampersand, both of which must reach the label escaped. The
    // tooltip is wrapped in a span because Qt decides from the presence of a tag whether to treat
    // it as rich text; without one the entities would be shown literally.
    Dialogo d = abrir(kBasico, 22, QStringLiteral("/tmp/<b>a&b<i>.csv"));
    auto* l = filho<QLabel>(d.get(), "ipArquivo");
    QCOMPARE(l->text(), QStringLiteral("&lt;b&gt;a&amp;b&lt;i&gt;.csv"));
    QCOMPARE(l->toolTip(), QStringLiteral("<span>/tmp/&lt;b&gt;a&amp;b&lt;i&gt;.csv</span>"));
    // The name occurs twice so that it is reported as repeated, which is the way a field from the
    // file gets into the check text.
    Dialogo r = abrir("Nome;Este;Norte\n<i>A</i>;500000;7500000\n<i>A</i>;500001;7500001\n");
    QVERIFY(r->textoConferencia().contains(QStringLiteral("repetido(s): &lt;i&gt;A&lt;/i&gt;")));
  }

  // Counts of thousands with their point, as the import button beside them writes them.
  void contagensMilhares() {
    QByteArray bytes = "Nome;Este;Norte;Cota;Status\n";
    // The remainder goes to Este and the quotient to Norte, so the 12345 points all differ.
    // Together with the 1234 rows lacking numeric coordinates they make 13579 rows. Those extra
    // rows say FIX, so that the FLOAT count stays at 12345.
    for (int i = 0; i < 12345; ++i)
      bytes += "P" + QByteArray::number(i) + ";" + QByteArray::number(500000 + i % 1000) + ";" +
               QByteArray::number(7500000 + i / 1000) + ";10;FLOAT\n";
    for (int i = 0; i < 1234; ++i) bytes += "X" + QByteArray::number(i) + ";abc;def;;FIX\n";
    Dialogo d = abrir(bytes);
    QCOMPARE(textos(d.get(), "ipChip").mid(0, 2),
             QStringList({"13.579 linha(s) de dados", "5 coluna(s)"}));
    QCOMPARE(
        filho<QLabel>(d.get(), "ipNotaGrade")->text(),
        QStringLiteral("mostrando as 60 primeiras de 13.579 linhas · em laranja: pontos FLOAT"));
    const QString conf = d->textoConferencia();
    QVERIFY2(
        conf.contains(QStringLiteral("12.345 ponto(s) válido(s) · 1.234 linha(s) ignorada(s)")),
        qPrintable(conf));
    QVERIFY2(conf.contains(QStringLiteral("<b>12.345 ponto(s) FLOAT</b> (não fixos)")),
             qPrintable(conf));
    QCOMPARE(filho<QPushButton>(d.get(), "ipImportar")->text(),
             QStringLiteral("Importar 12.345 ponto(s)"));
    QCOMPARE(filho<QLabel>(d.get(), "ipResumo")->text(),
             QStringLiteral("Pronto para importar <b>12.345 ponto(s)</b> <span "
                            "style='color:#b06a00'>(12.345 FLOAT)</span>"));
  }

  void linhasCortadas() {
    QByteArray bytes = "Nome;Este;Norte\nP1;500000;7500000\nP2;500001;7500001";
    // Widens P2's row to 1203 fields while the others keep three, so exactly one row is reported.
    // The second dialog checks that the warning is absent for an ordinary file.
    for (int i = 0; i < 1200; ++i) bytes += ";x";
    bytes += "\nP3;500002;7500002\n";
    Dialogo d = abrir(bytes);
    QVERIFY2(d->textoConferencia().contains(
                 QStringLiteral("<span style='color:#d08a10'>! 1 linha(s) ficaram de fora ou "
                                "cortadas (arquivo largo ou grande demais)</span>")),
             qPrintable(d->textoConferencia()));
    Dialogo s = abrir(kBasico);
    QVERIFY(!s->textoConferencia().contains(QStringLiteral("cortadas")));
  }

  void naoFinitas() {
    // An elevation of nan or inf refuses its row, said before the import; the button counts the
    // points left.
    Dialogo d = abrir(
        "Nome;Este;Norte;Cota\nP1;500000;7500000;nan\nP2;500001;7500001;inf\n"
        "P3;500002;7500002;812\n");
    QVERIFY2(d->textoConferencia().contains(
                 QStringLiteral("<span style='color:#d08a10'>! 2 linha(s) recusada(s): cota ou "
                                "sigma que não é um número finito (nan, inf ou grande "
                                "demais)</span>")),
             qPrintable(d->textoConferencia()));
    QCOMPARE(filho<QPushButton>(d.get(), "ipImportar")->text(),
             QStringLiteral("Importar 1 ponto(s)"));
    Dialogo s = abrir(kBasico);
    QVERIFY(!s->textoConferencia().contains(QStringLiteral("recusada")));
  }

  void ignoradasNomeadas() {
    // A comma file with its header, a point written with semicolons, an empty row and one
    // without Este: three rows ignored (the header is none of them), each named with its line.
    Dialogo d = abrir(
        "Nome,Este,Norte,Cota\nP1,500000,7500000,1\nP2,500001,7500001,2\nP3;500002;7500002;3\n"
        "P4,500003,7500003,4\n,,,\nP5,,7500005,5\n");
    const QString conf = d->textoConferencia();
    QVERIFY2(conf.contains(QStringLiteral("✓ 3 ponto(s) válido(s) · 3 linha(s) ignorada(s)")),
             qPrintable(conf));
    QVERIFY2(conf.contains(QStringLiteral(
                 "<span style='color:#d08a10'>! 3 linha(s) sem coordenadas nas colunas "
                 "escolhidas: Linha 3 dos dados: “P3;500002;7500002;3”; Linha 5 dos dados: "
                 "vazia; Linha 6 dos dados: “P5,,7500005,5”</span>")),
             qPrintable(conf));
  }

  void numerosDoArquivo() {
    // Comma decimals make every point of the file a thousands mark; a height the rule refuses
    // is counted among the ignored rows and named.
    Dialogo d = abrir(
        "P1;650.123,45;7.412.345,67;1.234\nP2;650.200;7412400,5;987,65\n"
        "P3;650300;7412500;10\nP4;650400,5;7412600,25;1e3\n");
    const QString conf = d->textoConferencia();
    QVERIFY2(conf.contains(QStringLiteral("✓ 3 ponto(s) válido(s) · 1 linha(s) ignorada(s)")),
             qPrintable(conf));
    QVERIFY2(conf.contains(QStringLiteral(
                 "<span style='color:#b3261e'>✗ 1 linha(s) recusada(s) por um número que não se "
                 "lê: Linha 4 dos dados, coluna 4 (Coluna 4): “1e3” não é um número: use só "
                 "algarismos, a vírgula dos decimais e pontos de milhar, como 1.234,5</span>")),
             qPrintable(conf));
    QCOMPARE(textos(d.get(), "ipChip").last(), QStringLiteral("decimal: vírgula"));
    const std::vector<Ponto> p = d->pontos();
    QCOMPARE(int(p.size()), 3);
    // The comma in "650.123,45" settles the reading for the whole file, so "1.234" becomes 1234
    // and "650.200" becomes 650200, even though neither would be decided on its own.
    QCOMPARE(p[0].z, 1234.0);
    QCOMPARE(p[1].e, 650200.0);
  }

  void numerosIndecisosPerguntados() {
    // Nothing in the file says what its points are: asked once, and read as answered.
    MrvdTestResponder resp;
    // The answer is queued before the dialog opens, because the question comes up while abrir is
    // still reading the file.
    resp.buttonText(QStringLiteral("Ponto de milhar"));
    Dialogo d = abrir("M1;650.200;7412400;1.234\nM2;650.300;7412500;1.050\n");
    QCOMPARE(resp.calls().size(), 1);
    QCOMPARE(resp.calls().at(0).text,
             QStringLiteral("Como ler os pontos dos números de “pontos.csv”?"));
    QCOMPARE(resp.calls().at(0).informativeText,
             QStringLiteral("Nenhum número de “pontos.csv” decide: “650.200” pode ser 650200 (o "
                            "ponto separa os milhares, como ao digitar) ou 650,200 (o ponto é a "
                            "marca decimal). Todos são lidos do mesmo modo."));
    // The answer is kept as an explicit choice in the combo: a point for thousands means a comma
    // for decimals. Later readings can then go by it without asking again.
    QCOMPARE(filho<QComboBox>(d.get(), "ipDecimal")->currentText(), QStringLiteral("Vírgula"));
    std::vector<Ponto> p = d->pontos();
    QCOMPARE(int(p.size()), 2);
    QCOMPARE(p[0].e, 650200.0);
    QCOMPARE(p[1].z, 1050.0);
    // Back to "Automático": not asked again, and no point is read by a guess.
    escolher(filho<QComboBox>(d.get(), "ipDecimal"), QStringLiteral("Automático"));
    girar();
    QCOMPARE(resp.calls().size(), 1);
    QCOMPARE(int(d->pontos().size()), 0);
    QCOMPARE(textos(d.get(), "ipChip").last(), QStringLiteral("decimal: indefinido"));
  }

  void chipsWhole() {
    // The chosen chip is drawn bold: its text fits the chip in that weight too.
    Dialogo d = abrir(kBasico);
    girar();
    QStringList cut;
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (!b->property("ipModelo").toBool() || b->isHidden()) continue;
      QStyleOptionButton o;
      o.initFrom(b);
      o.text = b->text();
      // Asks the style for the area left to the text after borders and padding, so the measure
      // also holds under a style sheet or another font size.
      const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
      QFont bold = b->font();
      bold.setBold(true);
      const int need = QFontMetrics(bold).horizontalAdvance(b->text());
      if (need > room.width())
        cut << QStringLiteral("%1: %2 > %3").arg(b->text()).arg(need).arg(room.width());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // Guards the loop above, which would find nothing cut if there were no chips at all.
    QVERIFY(!chipsModelo(d.get()).isEmpty());
  }

  void modelos() {
    MrvdTestResponder resp;
    // The blanks around the name must be trimmed before it is stored. The ampersand stays single
    // in the settings and is doubled on the chip only.
    resp.text(QStringLiteral("  Emlid & Reach "));
    Dialogo d = abrir(kBasico);
    // Two roles are changed by hand so that the stored template differs from plain detection;
    // otherwise applying it later could not be told from doing nothing.
    d->definirPapel(4, Ignorar);
    d->definirPapel(3, SigmaZ);
    QTest::mouseClick(filho<QPushButton>(d.get(), "ipSalvarModelo"), Qt::LeftButton);
    girar();
    QCOMPARE(resp.pending(), 0);
    QCOMPARE(resp.calls().at(0).title, QStringLiteral("Salvar modelo"));
    QCOMPARE(resp.calls().at(0).text,
             QStringLiteral("Nome do modelo (ex.: Emlid Reach, Estação total):"));
    QCOMPARE(chipsModelo(d.get()), QStringList({"Pelo cabeçalho*", "Emlid && Reach"}));
    QCOMPARE(d->colunasEmUso(), 4);

    // The stored bytes, through another settings object and through Python.
    const QByteArray guardado = ini().value(QStringLiteral("ImportPontos/modelos")).toByteArray();
    const RunTool::Result py =
        RunTool::python(QStringLiteral("import json,sys\n"
                                       "l=json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                                       "print(json.dumps(l,sort_keys=True,ensure_ascii=False))\n"),
                        {}, guardado);
    QCOMPARE(py.exitCode, 0);
    // The roles are stored twice, by position and by header name. Ignored columns keep a 0 in
    // "porIndice" but are left out of "porNome", and the names and the signature are in lower
    // case. Sorted keys make the output independent of the order in which the dialog writes them.
    QCOMPARE(
        QString::fromUtf8(py.out).trimmed(),
        QStringLiteral(
            "[{\"assinatura\": \"nome|este|norte|cota|descrição\", \"cabecalho\": 0, "
            "\"comCabecalho\": true, \"decimal\": 0, \"nome\": \"Emlid & Reach\", "
            "\"porIndice\": [1, 2, 3, 7, 0], \"porNome\": {\"cota\": 7, \"este\": 2, \"nome\": 1, "
            "\"norte\": 3}, \"pular\": 0, \"separador\": 0}]"));

    // Opening a file whose header differs only in case and blanks applies it by itself.
    Dialogo o = abrir(" NOME ;este;  Norte;COTA;descrição \nA;1;2;3;x\n");
    // The signature is built from trimmed, lower-cased headers, so " NOME " and "COTA" match the
    // stored one. That makes the template active on opening, and the height column gets "Sigma Z"
    // where detection would give "Cota (Z)".
    QCOMPARE(chipsModelo(o.get()), QStringList({"Pelo cabeçalho", "Emlid && Reach*"}));
    QCOMPARE(cabecalhos(o.get()),
             QStringList({"NOME=Nome", "este=Este (X)", "Norte=Norte (Y)", "COTA=Sigma Z"}));
    // The first chip goes back to the header's roles.
    QTest::mouseClick(chip(o.get(), "Pelo cabeçalho"), Qt::LeftButton);
    girar();
    QCOMPARE(cabecalhos(o.get()),
             QStringList({"NOME=Nome", "este=Este (X)", "Norte=Norte (Y)", "COTA=Cota (Z)"}));

    // Saving twice under one name leaves one entry.
    resp.text(QStringLiteral("Emlid & Reach"));
    QTest::mouseClick(filho<QPushButton>(o.get(), "ipSalvarModelo"), Qt::LeftButton);
    girar();
    QCOMPARE(
        QJsonDocument::fromJson(ini().value("ImportPontos/modelos").toByteArray()).array().size(),
        1);
  }

  void modelosSemCabecalho() {
    MrvdTestResponder resp;
    // Northing comes before easting here and there is no header. The "N E Z" chip assigns roles by
    // position, and the checks on n and e below confirm that the two are not swapped.
    const QByteArray semCab = "P1 7500000 500000 10\nP2 7500010 500020 11\n";
    Dialogo d = abrir(semCab);
    QCOMPARE(chipsModelo(d.get()), QStringList({"Automático*", "N E Z", "E N Z"}));
    QTest::mouseClick(chip(d.get(), "N E Z"), Qt::LeftButton);
    girar();
    QCOMPARE(int(d->pontos().size()), 2);
    QCOMPARE(d->pontos().at(0).n, 7500000.0);
    QCOMPARE(d->pontos().at(0).e, 500000.0);
    resp.text(QStringLiteral("Estação"));
    QTest::mouseClick(filho<QPushButton>(d.get(), "ipSalvarModelo"), Qt::LeftButton);
    girar();
    const QJsonObject m = QJsonDocument::fromJson(ini().value("ImportPontos/modelos").toByteArray())
                              .array()
                              .at(0)
                              .toObject();
    // Without a header there are no names to store, so the template can be matched to nothing on
    // opening and its roles exist by position only.
    QCOMPARE(m.value("assinatura").toString(), QString());
    QCOMPARE(m.value("porNome").toObject().size(), 0);
    QCOMPARE(m.value("comCabecalho").toBool(), false);

    // Never applied by itself; by click, by position.
    Dialogo o = abrir(semCab);
    QCOMPARE(o->colunasEmUso(), 4);
    QCOMPARE(chipsModelo(o.get()).last(), QStringLiteral("Estação"));
    QTest::mouseClick(chip(o.get(), "Estação"), Qt::LeftButton);
    girar();
    QCOMPARE(chipsModelo(o.get()), QStringList({"Automático", "N E Z", "E N Z", "Estação*"}));
    QCOMPARE(o->pontos().at(1).n, 7500010.0);

    // "comCabecalho" on a file read without a header: roles by position.
    gravarModelos(
        R"([{"nome":"H","comCabecalho":true,"porNome":{"x":2},"porIndice":[1,2,3],"cabecalho":2}])");
    // The file does have a header, but the template's "cabecalho" value of 2 has it read as data.
    // The names in "porNome" then have nothing to match, so "porIndice" supplies Nome, Este and
    // Norte. The header line fails as a point, leaving one, and the zone stays 22 because the
    // template holds none.
    Dialogo h = abrir("Nome;Este;Norte\nP1;500000;7500000\n");
    h->aplicarModelo(QStringLiteral("H"));
    QCOMPARE(cabecalhos(h.get()).size(), 3);
    QCOMPARE(int(h->pontos().size()), 1);  // the header line is not a point
    QCOMPARE(h->fuso(), 22);
  }

  void modelosHostis() {
    gravarModelos(
        R"([{"nome":"Mau","cabecalho":12,"separador":-3,"decimal":99,"pular":-5,)"
        R"("comCabecalho":false,"porIndice":[99,2,3,-1]},7,"x",{"semNome":1},{"nome":""}])");
    // Entries that are not objects, or whose name is absent or empty, give no chip. "Mau" is kept,
    // but its values outside the valid range fall back to 0. In "porIndice" the 99 and the -1
    // become ignored columns, while 2 and 3 still set Este and Norte.
    Dialogo d = abrir(kBasico);
    QCOMPARE(chipsModelo(d.get()), QStringList({"Pelo cabeçalho*", "Mau"}));
    d->aplicarModelo(QStringLiteral("Mau"));
    QCOMPARE(filho<QComboBox>(d.get(), "ipCabecalho")->currentIndex(), 0);
    QCOMPARE(filho<QComboBox>(d.get(), "ipSeparador")->currentIndex(), 0);
    QCOMPARE(filho<QComboBox>(d.get(), "ipDecimal")->currentIndex(), 0);
    QCOMPARE(filho<QSpinBox>(d.get(), "ipPular")->value(), 0);
    QCOMPARE(cabecalhos(d.get()), QStringList({"Este=Este (X)", "Norte=Norte (Y)"}));
    // Text that cannot be parsed counts as an empty list of templates, and the dialog opens as
    // usual.
    gravarModelos("{not json");
    Dialogo e = abrir(kBasico);
    QCOMPARE(chipsModelo(e.get()), QStringList({"Pelo cabeçalho*"}));
  }

  void modeloNaoGravado() {
    // The settings file's path taken by a folder: the write fails and says so.
    const QString caminho = ini().fileName();
    QFile::remove(caminho);
    QVERIFY(QDir().mkpath(caminho));
    MrvdTestResponder resp;
    // Two answers are queued: the template's name, then OK for the error message that follows the
    // failed write.
    resp.text(QStringLiteral("Falha")).button(QMessageBox::Ok);
    Dialogo d = abrir(kBasico);
    QTest::mouseClick(filho<QPushButton>(d.get(), "ipSalvarModelo"), Qt::LeftButton);
    girar();
    // The folder is removed before the first check after the save. A failing check returns at once
    // and would leave it in the settings file's place for the tests that follow.
    QDir(caminho).removeRecursively();
    QCOMPARE(resp.pending(), 0);
    QCOMPARE(resp.calls().size(), 2);
    QCOMPARE(resp.calls().at(1).title, QStringLiteral("Salvar modelo"));
    QVERIFY(
        resp.calls().at(1).text.startsWith(QStringLiteral("Não foi possível salvar o modelo: ")));
    // No chip appears for a template that was not stored, so the dialog does not offer something
    // that would be gone the next time it opens.
    QCOMPARE(chipsModelo(d.get()), QStringList({"Pelo cabeçalho*"}));
  }

  void previa_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("raio");
    // The dots shrink as the number of points grows. One point is drawn with radius 3.5, 51 with
    // radius 2 and 501 with radius 1.
    QTest::newRow("1") << 1 << 3.5;
    QTest::newRow("51") << 51 << 2.0;
    QTest::newRow("501") << 501 << 1.0;
  }
  void previa() {
    QFETCH(int, n);
    QFETCH(double, raio);
    // Points on a diagonal, the last one FLOAT (orange, one pixel larger).
    QByteArray bytes = "Nome;Este;Norte;Status\n";
    for (int i = 0; i < n; ++i)
      bytes += "P" + QByteArray::number(i) + ";" + QByteArray::number(500000 + i * 10) + ";" +
               QByteArray::number(7500000 + i * 5) + ";" + (i == n - 1 && n > 1 ? "FLOAT" : "FIX") +
               "\n";
    Dialogo d = abrir(bytes);
    // The widget is looked up as a plain QWidget by name and then cast, so the name alone vouches
    // for its type. A null pointer stays null through the cast and is caught by the next check.
    auto* p = static_cast<ImportPontosDialog::Previa*>(d->findChild<QWidget*>("ipPrevia"));
    QVERIFY(p);
    p->resize(300, 240);
    const QImage img = p->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double W = img.width() / img.devicePixelRatio(),
                 H = img.height() / img.devicePixelRatio();
    QCOMPARE(img.pixelColor(2, 2), QColor(0x10140f));
    // A single point has no extent; the tiny span keeps the scale below from dividing by zero.
    const double spanE = n > 1 ? (n - 1) * 10.0 : 1e-6, spanN = n > 1 ? (n - 1) * 5.0 : 1e-6;
    // Repeats the preview's own fitting, with margins of 28 across and 40 down. For 51 points at
    // 300 × 240 the spans are 500 and 250, so s is the smaller of 200 / 250 and 272 / 500, that is
    // 0.544. The drawing is then centred, giving x0 = 14 and y0 = 50.
    const double s = qMin((H - 40) / spanN, (W - 28) / spanE);
    const double x0 = ((W - 28) - spanE * s) / 2 + 14, y0 = ((H - 40) - spanN * s) / 2 + 18;
    const auto centro = [&](int i) {
      // Image rows grow downwards while northing grows upwards, so the distance is counted from
      // the northernmost point. With 51 points the first lies at y = 186 and the last at y = 50.
      const double norte = n > 1 ? (n - 1 - i) * 5.0 : 0.0;
      return QPointF(x0 + i * 10 * s, y0 + norte * s);
    };
    // Share of `cor` over the background in a pixel (antialiased edges mix the two).
    const auto parte = [&](QPointF c, QPointF desvio, QColor cor) {
      const QColor px = img.pixelColor(
          QPoint(int(std::floor(c.x() + desvio.x())), int(std::floor(c.y() + desvio.y()))));
      const QColor fundo(0x10140f);
      // The green channel is enough to measure coverage: the background has 20 and the green dot
      // 195, so a pixel at 195 gives 1 and one at 20 gives 0. Blended edges fall in between.
      return double(px.green() - fundo.green()) / (cor.green() - fundo.green());
    };
    const QColor verde(0x9cc31f), laranja(0xf0a020);
    // A dot of radius 1 may not cover any pixel completely, so its centre is held to a lower share
    // than that of larger dots.
    const double minimo = raio >= 2 ? 0.95 : 0.4;
    QVERIFY2(parte(centro(0), {0, 0}, verde) > minimo, "first dot");
    QCOMPARE(img.pixelColor(QPoint(int(centro(0).x()), int(centro(0).y()))).red() < 0xc0,
             true);  // green, not orange
    // Just outside the radius: background.
    QVERIFY2(parte(centro(0), {0, -(raio + 2)}, verde) < 0.05, "outside the dot");
    if (raio >= 2) QVERIFY2(parte(centro(0), {raio - 1.5, 0}, verde) > 0.95, "inside the radius");
    if (n > 1) {
      const QPointF cu = centro(n - 1);
      QVERIFY2(parte(cu, {0, 0}, laranja) > minimo, "FLOAT dot");
      QVERIFY(img.pixelColor(QPoint(int(cu.x()), int(cu.y()))).red() > 0xc0);
      // One pixel larger than the fixed dots.
      QVERIFY2(parte(cu, {0, raio + 0.5}, laranja) > 0.3, "FLOAT radius");
    }
  }

  // The hand-blended dots of a large survey against QPainter's ellipses: at most 1 % of the
  // pixels differ by more than 32 levels in a channel.
  void previaRapida() {
    QByteArray bytes = "Nome;Este;Norte;Status\n";
    // A fixed seed gives the same 20000 points on each run, so the count of differing pixels does
    // not vary. The unsigned product wraps by definition, and the shift drops the low bits, which
    // repeat quickly in this kind of generator.
    quint32 semente = 12345;
    const auto aleatorio = [&semente] { return (semente = semente * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 20000; ++i)
      bytes += "P" + QByteArray::number(i) + ";" +
               QByteArray::number(500000 + aleatorio() % 100000 / 10.0, 'f', 1) + ";" +
               QByteArray::number(7500000 + aleatorio() % 70000 / 10.0, 'f', 1) + ";" +
               (i % 50 ? "FIX" : "FLOAT") + "\n";
    Dialogo d = abrir(bytes);
    auto* p = static_cast<ImportPontosDialog::Previa*>(d->findChild<QWidget*>("ipPrevia"));
    p->resize(320, 260);
    const QImage rapida = p->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Switches the same widget to plain QPainter drawing, so the second grab differs from the
    // first in the method alone, with points, size and scale unchanged.
    p->rapida = false;
    const QImage simples = p->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(rapida.size(), simples.size());
    int diferentes = 0, pontos = 0;
    for (int y = 0; y < rapida.height(); ++y)
      for (int x = 0; x < rapida.width(); ++x) {
        const QRgb a = rapida.pixel(x, y), b = simples.pixel(x, y);
        pontos += b != QColor(0x10140f).rgb();
        diferentes += qAbs(qRed(a) - qRed(b)) > 32 || qAbs(qGreen(a) - qGreen(b)) > 32 ||
                      qAbs(qBlue(a) - qBlue(b)) > 32;
      }
    QVERIFY(pontos > rapida.width() * rapida.height() / 10);  // a real picture, not an empty one
    // Multiplying by 100 keeps the comparison in whole numbers. At 320 × 260 there are 83200
    // pixels, so up to 832 may differ.
    QVERIFY2(diferentes * 100 <= rapida.width() * rapida.height(),
             qPrintable(QString::number(diferentes)));
  }

  void previaVazia() {
    Dialogo d = abrir("Nome;Este;Norte\nP1;x;y\n");
    auto* p = static_cast<ImportPontosDialog::Previa*>(d->findChild<QWidget*>("ipPrevia"));
    p->resize(300, 240);
    const QImage img = p->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Text in the middle band, nothing green anywhere.
    int claros = 0, verdes = 0;
    // Looks for the message without depending on its words or font: more than 20 light pixels in
    // the middle third of the height. Dots are sought by their exact green over the whole picture,
    // and none may appear as the only row has no numeric coordinates.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c == QColor(0x9cc31f)) ++verdes;
        if (c.lightness() > 120 && y > img.height() / 3 && y < img.height() * 2 / 3) ++claros;
      }
    QCOMPARE(verdes, 0);
    QVERIFY(claros > 20);
  }
};

// Supplies a main with a QApplication, which widgets need, and reads test names from the command
// line, which tamanhoTelas uses to run one function in a child process. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstImportPontosDialog)
#include "tst_importpontosdialog.moc"
