// Pontuação Individual on the real window: PI typed, the dialog driven, points placed by
// clicks on the drawing, the next names and the register read back.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "points/PointControl.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/points/NumberingTestUtil.h"

namespace {

// runPI passes this title to onNextDialog to name the dialog it waits for. It holds the version
// text as well, so a change to either part of the dialog's title has to be repeated here.
const QString kDialog = QStringLiteral("Pontuação Individual — Marvendo v1.0");

using NumberingTest::byText;

// Empties the field and fills it through key events. QLineEdit::setText would not emit textEdited,
// so code that listens for a user's typing would not run. An empty text leaves the field blank,
// which conflictKeepsDialog relies on.
void setText(QLineEdit* e, const QString& text) {
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Delete);
  WindowTest::keyChars(e, text);
}

// Types PI and runs `steps` in its dialog.
void runPI(MainWindow& w, std::function<void(QDialog*)> steps) {
  // Set after the steps have run. The wait below needs it, because typing the command alone does
  // not prove that the dialog was driven.
  bool ran = false;
  // The handler is set up before PI is typed, so it is already waiting when the dialog opens. It
  // captures steps and ran by reference, so runPI must not return before it has run.
  WindowTest::onNextDialog(kDialog, [&](QDialog* d) {
    steps(d);
    ran = true;
  });
  WindowTest::type(w, "PI");
  // A failed check returns from runPI only. The calling test goes on, and its next comparisons
  // then see values that the steps never filled.
  QTRY_VERIFY_WITH_TIMEOUT(ran, TimeScale::timeout(20000));
}

// The world position is rounded to a whole pixel, so a placed point can lie a fraction of a pixel
// away from the position asked for. Compare its coordinates with a tolerance, as
// placingAndNextNames does.
void clickAt(CadCanvas* c, const QPointF& world) {
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(world).toPoint());
}

// Keeps the order of surveyPoints, so comparing with a list checks the order of placing as well as
// the names.
QStringList names(const CadCanvas& c) {
  QStringList out;
  for (const CadCanvas::SurveyPoint& p : c.surveyPoints) out << p.name;
  return out;
}

}  // namespace

// Drives the numbering dialog from the typed command to the stored result. Three places carry
// state between steps: the settings (mode, switch, marker status), the drawing (next name per
// letter, sizes, site) and the register file. A test puts its starting state into them, runs the
// dialog through runPI, and then reads back what accepting, placing or rejecting has left there.
class TstIndividualPoints : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this before each test function and before each data row, so no row sees the
  // mode, site or register left by the one before.
  void init() {
    QFile::remove(PointControl::storageFilePath());
    MrvdFile::settings()->clear();
  }
  void opening_data();
  void opening();
  void sendBox();
  void placingAndNextNames_data();
  void placingAndNextNames();
  void registering();
  void conflictKeepsDialog();
  void sizesUndone();
};

// A row names the stored mode, one name the drawing remembers, an optional click in the open
// dialog, and then what the dialog should show. The remembered key is M, V or P for codes and N
// for plain names.
void TstIndividualPoints::opening_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("remembered");  // key=value
  QTest::addColumn<QString>("step");        // "", "plain" or "letter:P"
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("codes");
  QTest::addColumn<QString>("letter");
  QTest::newRow("new drawing, empty settings") << ""
                                               << ""
                                               << ""
                                               << "01" << false << "V";
  // The name comes back as text, so its leading zero survives: 08 stays 08 and does not become 8.
  QTest::newRow("remembered plain name") << ""
                                         << "N=08"
                                         << ""
                                         << "08" << false << "V";
  QTest::newRow("INCRA- alone opens V codes") << "INCRA-"
                                              << ""
                                              << ""
                                              << "PREFIXO-V-0001" << true << "V";
  // The mode is matched with regard to case. Written in lower case it selects plain names, and the
  // M in it has no effect on the letter, which stays V.
  QTest::newRow("lower case mode is plain") << "incra-M"
                                            << ""
                                            << ""
                                            << "01" << false << "V";
  QTest::newRow("drawing remembers V 0013") << "INCRA-V"
                                            << "V=RRRR-V-0013"
                                            << ""
                                            << "RRRR-V-0013" << true << "V";
  QTest::newRow("INCRA-M with a remembered code") << "INCRA-M"
                                                  << "M=ABCD-M-0007"
                                                  << ""
                                                  << "ABCD-M-0007" << true << "M";
  // The dialog opens with codes on and the click then turns to plain names. The proposal has to be
  // replaced by the one under N, with its width of three digits kept.
  QTest::newRow("codes to plain takes the remembered name") << "INCRA-V"
                                                            << "N=012"
                                                            << "plain"
                                                            << "012" << false << "V";
  QTest::newRow("codes to plain without one gives 01") << "INCRA-V"
                                                       << ""
                                                       << "plain"
                                                       << "01" << false << "V";
  // The dialog opens on V and the click moves it to P. The name must follow the letter and come
  // from the drawing's P entry, not stay on the V code first proposed.
  QTest::newRow("letter P takes the supplier's P code") << "INCRA-V"
                                                        << "P=RRRR-P-0005"
                                                        << "letter:P"
                                                        << "RRRR-P-0005" << true << "P";
}

void TstIndividualPoints::opening() {
  QFETCH(QString, mode);
  QFETCH(QString, remembered);
  QFETCH(QString, step);
  // An empty mode is not written at all, so that row tests a missing key. The last check still
  // holds for it, since a missing value reads back as an empty string.
  if (!mode.isEmpty()) MrvdFile::settings()->setValue("Pontuacao/individualModo", mode);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Splits at the first equals sign: V=RRRR-V-0013 gives the key V and the value RRRR-V-0013. It
  // has to be in the drawing before PI runs, because the dialog takes its proposal when it opens.
  if (!remembered.isEmpty())
    w->canvas()->individualProximo.insert(remembered.section('=', 0, 0),
                                          remembered.section('=', 1));
  QString name, letter;
  bool codes = false;
  runPI(*w, [&](QDialog* d) {
    if (step == "plain") QTest::mouseClick(byText(d, "Normal (1, 2, 3…)"), Qt::LeftButton);
    if (step == "letter:P") QTest::mouseClick(byText(d, "P · Ponto"), Qt::LeftButton);
    name = d->findChild<QLineEdit*>("ptName")->text();
    codes = byText(d, "INCRA / SIGEF")->isChecked();
    // V is the fallback here: it is reported whenever neither M nor P is checked, and the V button
    // itself is not looked at.
    letter = byText(d, "M · Marco")->isChecked()   ? "M"
             : byText(d, "P · Ponto")->isChecked() ? "P"
                                                   : "V";
    // Escape rejects the dialog. The values were copied out before this, so the checks below need
    // no widget of a closed dialog.
    QTest::keyClick(d, Qt::Key_Escape);
  });
  QTEST(name, "name");
  QTEST(codes, "codes");
  QTEST(letter, "letter");
  QCOMPARE(w->lastCommand, QStringLiteral("PI"));
  // Rejected: nothing stored.
  QCOMPARE(MrvdFile::settings()->value("Pontuacao/individualModo").toString(), mode);
}

// Follows the box that sends points to the register through the letter, the switch and plain
// names, and then accepts with plain names to see what is stored without a site.
void TstIndividualPoints::sendBox() {
  MrvdFile::settings()->setValue("Pontuacao/individualModo", "INCRA-V");
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QStringList states;
  runPI(*w, [&](QDialog* d) {
    auto* box = d->findChild<QFrame*>("ptEnviar");
    auto* sw = d->findChild<QCheckBox*>("ptEnviarControle");
    auto* site = d->findChild<QComboBox*>("ptSitio");
    auto* mat = byText(d, "Materializado");
    // Turns the three widget states into one line of text, so a failed comparison shows at which
    // step the sequence went wrong. The booleans print as 1 and 0.
    const auto state = [&](const char* what) {
      states << QStringLiteral("%1: box %2 site %3 marks %4")
                    .arg(QLatin1String(what))
                    .arg(box->isVisible())
                    .arg(site->isEnabled())
                    .arg(mat->isEnabled());
    };
    // The settings hold no switch value at this point, so this also checks that the switch starts
    // on. The marker status is disabled because it applies to M, not to V.
    state("V on");
    QTest::mouseClick(byText(d, "M · Marco"), Qt::LeftButton);
    state("M on");
    // click() toggles without a mouse event. With the switch off, the site and the status are both
    // disabled but the box itself stays visible, so it can be switched on again.
    sw->click();
    state("M off");
    QTest::mouseClick(byText(d, "Normal (1, 2, 3…)"), Qt::LeftButton);
    state("plain");
    sw->click();  // on again, with plain names
    QTest::mouseClick(byText(d, "Não materializado"), Qt::LeftButton);
    QTest::mouseClick(d->findChild<QPushButton*>("ptGo"), Qt::LeftButton);
  });
  QCOMPARE(states, (QStringList{"V on: box 1 site 1 marks 0", "M on: box 1 site 1 marks 1",
                                "M off: box 1 site 0 marks 0", "plain: box 0 site 0 marks 0"}));
  // Plain names register nothing, the switch and status are still stored.
  QCOMPARE(w->pointControlSite, QString());
  QCOMPARE(w->pointControlStatus, QStringLiteral("nao-materializado"));
  QSettings* s = MrvdFile::settings();
  // The dialog opened as INCRA-V. Accepting after the click on plain names replaces the stored
  // mode.
  QCOMPARE(s->value("Pontuacao/individualModo").toString(), QStringLiteral("Normal"));
  QCOMPARE(s->value("Pontuacao/enviarControle").toBool(), true);
  QCOMPARE(s->value("Pontuacao/statusMarco").toString(), QStringLiteral("nao-materializado"));
  // Accepting started the placing of points, so Escape ends it before the window is destroyed.
  QTest::keyClick(w->canvas(), Qt::Key_Escape);
}

void TstIndividualPoints::placingAndNextNames_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QStringList>("placed");
  QTest::addColumn<QString>("proposedNext");
  QTest::newRow("07 then 08") << "07" << QStringList{"07", "08"} << "09";
  QTest::newRow("009 then 010") << "009" << QStringList{"009", "010"} << "011";
  // A name without digits is not placed as typed: the count is appended from 1, so A gives A1 and
  // A2 and proposes A3.
  QTest::newRow("letters only count from 1") << "A" << QStringList{"A1", "A2"} << "A3";
}

void TstIndividualPoints::placingAndNextNames() {
  QFETCH(QString, start);
  QFETCH(QStringList, placed);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The line spans 100 units each way from 700000, 7400000. The clicks below fall inside that
  // square but beside the line, which passes through x 700060 at their height.
  c->addPolylines({{{700000, 7400000}, {700100, 7400100}}}, "0", true);
  runPI(*w, [&](QDialog* d) {
    setText(d->findChild<QLineEdit*>("ptName"), start);
    QTest::mouseClick(d->findChild<QPushButton*>("ptGo"), Qt::LeftButton);
  });
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Pontuação Individual — clique para inserir %1; os nomes seguirão em "
                          "ordem crescente. ESC encerra.")
               .arg(start));
  // The dialog had the focus, and it may come back to the canvas only after some events. The cast
  // gives both sides the same pointer type, which the comparison macro needs.
  QTRY_COMPARE_WITH_TIMEOUT(w->focusWidget(), static_cast<QWidget*>(c), TimeScale::timeout(5000));
  // Two names give clicks at x 700020 and 700050, both at y 7400060.
  for (int i = 0; i < placed.size(); ++i) clickAt(c, QPointF(700020 + 30 * i, 7400060));
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(names(*c), placed);
  QVERIFY(std::abs(c->surveyPoints.front().x - 700020) < 1);  // where the click fell, to the pixel
  QCOMPARE(c->surveyPoints.front().layer, QStringLiteral("Pontuacao_SIGEF"));
  QString proposed;
  // Opens the dialog again in the same window, so the proposal comes from what the placing left
  // behind. Escape keeps this second visit from placing or storing anything.
  runPI(*w, [&](QDialog* d) {
    proposed = d->findChild<QLineEdit*>("ptName")->text();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  QTEST(proposed, "proposedNext");
}

// Places two codes with the register switched on and follows them to four places: the canvas, the
// history, the register file and the next code that the drawing remembers.
void TstIndividualPoints::registering() {
  MrvdFile::settings()->setValue("Pontuacao/individualModo", "INCRA-V");
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({{{700000, 7400000}, {700100, 7400100}}}, "0", true);
  runPI(*w, [&](QDialog* d) {
    setText(d->findChild<QLineEdit*>("ptName"), "RRRR-V-0041");
    auto* site = d->findChild<QComboBox*>("ptSitio");
    // The site is typed into the combo box's own editor. The register was emptied by init, so this
    // name is a new site and not a choice from the list.
    setText(site->lineEdit(), "Sítio Novo");
    QTest::mouseClick(d->findChild<QPushButton*>("ptGo"), Qt::LeftButton);
  });
  QCOMPARE(w->pointControlSite, QStringLiteral("Sítio Novo"));
  // Counted after the dialog has closed, so the lines compared below are those written while
  // placing.
  const int before = int(WindowTest::history(*w).size());
  clickAt(c, QPointF(700020, 7400060));
  clickAt(c, QPointF(700050, 7400060));
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(names(*c), (QStringList{"RRRR-V-0041", "RRRR-V-0042"}));
  const QStringList lines = WindowTest::newLines(*w, before).filter("Controle de Pontuação");
  QCOMPARE(lines,
           (QStringList{"Controle de Pontuação — RRRR-V-0041 gravado no sítio \"Sítio Novo\"",
                        "Controle de Pontuação — RRRR-V-0042 gravado no sítio \"Sítio Novo\""}));
  // Python parses the stored file, so the check does not depend on the program's own reader. The
  // two codes must have become one range, 41 to 42, and not two ranges of one code; the status is
  // empty for letter V.
  const RunTool::Result r = RunTool::python(
      "import json,sys\n"
      "for s in json.load(open(sys.argv[1],encoding='utf-8')):\n"
      "  for g in s['ranges']: print(s['name'], g['prefix'], g['letter'], g['start'], g['end'], "
      "repr(g['status']))\n",
      {PointControl::storageFilePath()});
  QCOMPARE(QString::fromUtf8(r.out).trimmed(), QStringLiteral("Sítio Novo RRRR V 41 42 ''"));
  QCOMPARE(c->pontuacaoSitio, QStringLiteral("Sítio Novo"));
  QCOMPARE(c->individualProximo.value("V"), QStringLiteral("RRRR-V-0043"));
}

void TstIndividualPoints::conflictKeepsDialog() {
  // Another site already owns RRRR-V from 40 to 50. The code typed below, 41, falls inside that
  // range and so raises the question.
  PointControl::Site other{PointControl::newId(),
                           "Outro",
                           "",
                           "",
                           "2026-12-01",
                           {{PointControl::newId(), "RRRR", "V", 40, 50, ""}}};
  QVERIFY(PointControl::save({other}));
  MrvdFile::settings()->setValue("Pontuacao/individualModo", "INCRA-V");
  MrvdTestResponder responder;
  // The answers are listed in the order the messages appear: No to the question about the used
  // code, then OK to the warning about the empty name.
  responder.buttonText("Não").buttonText("OK");
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  bool stillOpen = false, warned = false;
  runPI(*w, [&](QDialog* d) {
    auto* name = d->findChild<QLineEdit*>("ptName");
    setText(name, "RRRR-V-0041");
    setText(d->findChild<QComboBox*>("ptSitio")->lineEdit(), "Meu");
    QTest::mouseClick(d->findChild<QPushButton*>("ptGo"), Qt::LeftButton);
    // Refusing must leave the dialog open with the typed code still there to be changed. This is
    // read inside the handler, while the dialog still exists.
    stillOpen = d->isVisible() && name->text() == "RRRR-V-0041";
    // The second attempt has no name at all, which brings the warning in place of the question and
    // again leaves the dialog open.
    setText(name, "");
    QTest::mouseClick(d->findChild<QPushButton*>("ptGo"), Qt::LeftButton);
    warned = d->isVisible();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  QVERIFY(stillOpen);
  QVERIFY(warned);
  QCOMPARE(responder.calls().size(), 2);
  QCOMPARE(responder.calls()[0].title, QStringLiteral("Código já usado"));
  QCOMPARE(responder.calls()[0].text,
           QStringLiteral("RRRR-V-0041 já está no sítio \"Outro\" do Controle de Pontuação "
                          "(RRRR-V-0040 ao RRRR-V-0050).\n\n"
                          "Começar mesmo assim? (Não = voltar e trocar o nome)"));
  QCOMPARE(responder.calls()[0].defaultButton, QStringLiteral("Não"));
  QCOMPARE(responder.calls()[1].text, QStringLiteral("Informe o nome do ponto."));
  // A site name was typed, but the dialog was never accepted, so the window must not have taken it
  // over.
  QCOMPARE(w->pointControlSite, QString());
}

void TstIndividualPoints::sizesUndone() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  NumberingTest::addSizedPoint(c, 9);
  runPI(*w, [&](QDialog* d) {
    auto* size = d->findChild<QDoubleSpinBox*>("ptTamPonto");
    size->setValue(2.5);
    QTest::mouseClick(d->findChild<QPushButton*>("ptGo"), Qt::LeftButton);
  });
  // Accepting resizes the point already in the drawing, from 9 to 2.5, before any new point is
  // placed.
  QCOMPARE(c->surveyPoints[0].markerSize, 2.5);
  QCOMPARE(c->pontuacaoPonto, 2.5);
  // Ends the placing first, so that Ctrl+Z reaches the drawing with no tool active. One undo must
  // bring the size back to 9.
  QTest::keyClick(c, Qt::Key_Escape);
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->surveyPoints[0].markerSize, 9.0);
}

QTEST_MAIN(TstIndividualPoints)
#include "tst_individualpoints.moc"
