// Pontuação Automática on the real window: PA typed, the polyline clicked, the dialog driven
// by clicks and keys, boxes answered by the responder, the register read back by Python.
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/points/PontuacaoMiniMap.h"
#include "points/PointControl.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/SlopeSurvey.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/points/NumberingTestUtil.h"

namespace {

// runPA hands this title to onNextDialog to pick out the dialog, so the text, dash and version
// included, has to stay equal to the window title.
const QString kDialog = QStringLiteral("Pontuação Automática — Marvendo v1.0");
using Ranges = QList<QStringList>;  // site, prefix, letter, start, end, status

// Eight vertices clockwise around (700100, 7400100), the first one north.
QList<QPointF> octagon() {
  QList<QPointF> v;
  for (int i = 0; i < 8; ++i) {
    // The angle starts at 90° and falls by 45° a step, which runs clockwise with y to the north: i
    // = 0 gives (700100, 7400150) and i = 2 gives (700150, 7400100).
    const double a = M_PI / 2 - i * M_PI / 4;
    v << QPointF(700100 + 50 * std::cos(a), 7400100 + 50 * std::sin(a));
  }
  // The ring is closed by repeating its first vertex, so the list holds nine points while the
  // tests expect eight names.
  v << v.first();
  return v;
}

// Drawn from west to east, so first() is the west end where the numbering tests click. The third
// vertex lies 10 units north of the others.
QList<QPointF> openLine() {
  return {{700000, 7400000},
          {700040, 7400000},
          {700080, 7400010},
          {700120, 7400000},
          {700160, 7400000}};
}

// Turns rows of Ranges into the stored register. Rows that name the same site share one entry, and
// the order of the rows becomes the order that registerByPython reports.
void writeRegister(const Ranges& ranges) {
  QList<PointControl::Site> sites;
  for (const QStringList& r : ranges) {
    // A negative index means that the site has not been met yet; it is then appended and its index
    // taken from the new size.
    int i = PointControl::findSiteByName(sites, r[0]);
    if (i < 0) {
      sites << PointControl::Site{PointControl::newId(), r[0], "", "", "2026-12-01", {}};
      i = int(sites.size()) - 1;
    }
    // Start and end arrive as text. An end of "-1" leaves the range open, as the row for site B in
    // controlCardAndHints relies on.
    sites[i].ranges << PointControl::Range{PointControl::newId(), r[1],         r[2],
                                           r[3].toInt(),          r[4].toInt(), r[5]};
  }
  QVERIFY(PointControl::save(sites));
}

// The register as Python's json reads it: one line per range.
QStringList registerByPython() {
  // A marker line tells a register that was never written from one that exists but holds no range,
  // which would give an empty list.
  if (!QFile::exists(PointControl::storageFilePath())) return {QStringLiteral("(sem arquivo)")};
  // Reading with Python's parser keeps the check independent of PointControl's own load. Each
  // range prints as site|prefix|letter|start|end|status, for example
  // "S|RRRR|M|1|4|nao-materializado", and a null end prints as None.
  const RunTool::Result r = RunTool::python(
      "import json,sys\n"
      "for s in json.load(open(sys.argv[1],encoding='utf-8')):\n"
      "  for g in s['ranges']:\n"
      "    print('%s|%s|%s|%s|%s|%s' % (s['name'], g['prefix'], g['letter'], g['start'],"
      " 'None' if g['end'] is None else g['end'], g['status']))\n",
      {PointControl::storageFilePath()});
  // Skipping empty parts drops the piece that follows the last newline, so the list compares
  // directly with the expected rows.
  return QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using NumberingTest::byText;

// The position comes from the map's own toScreen at the time of the click, so it follows whatever
// zoom the map has. The index counts from zero in the map's vertices.
void clickVertex(PontuacaoMiniMap* m, int i) {
  QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, m->toScreen(m->vertices[i]).toPoint());
}

// The user's steps inside the dialog, one word each.
void play(QDialog* d, const QStringList& script) {
  auto* map = d->findChild<PontuacaoMiniMap*>("pontuacaoMiniMap");
  auto* name = d->findChild<QLineEdit*>("ptName");
  for (const QString& step : script) {
    // Everything after the first colon is the argument: "name:RRRR-V-0041" gives "RRRR-V-0041",
    // while "site:" and words without a colon give an empty string.
    const QString arg = step.section(QLatin1Char(':'), 1);
    if (step == "code") {
      QTest::mouseClick(byText(d, "INCRA / SIGEF"), Qt::LeftButton);
    } else if (step.startsWith("letter:")) {
      // An argument other than M or P falls through to the V chip.
      const QString text = arg == "M" ? "M · Marco" : arg == "P" ? "P · Ponto" : "V · Vértice";
      QTest::mouseClick(byText(d, text), Qt::LeftButton);
    } else if (step.startsWith("name:")) {
      // The old text is removed with a real key press and the new one typed in, so the dialog also
      // reacts to the unfinished texts on the way. Spaces in the argument are typed as they stand.
      name->selectAll();
      QTest::keyClick(name, Qt::Key_Delete);
      WindowTest::keyChars(name, arg);
    } else if (step.startsWith("site:")) {
      auto* site = d->findChild<QComboBox*>("ptSitio");
      site->lineEdit()->selectAll();
      QTest::keyClick(site->lineEdit(), Qt::Key_Delete);
      WindowTest::keyChars(site->lineEdit(), arg);
    } else if (step == "enter:site") {
      // Return goes to the line edit inside the combo box, where a user's cursor would be, and not
      // to the dialog.
      QTest::keyClick(d->findChild<QComboBox*>("ptSitio")->lineEdit(), Qt::Key_Return);
    } else if (step == "send:off") {
      // This is a toggle: it turns sending off only because the switch starts on, which holds
      // after init has cleared the settings.
      d->findChild<QCheckBox*>("ptEnviarControle")->click();
    } else if (step == "naomat") {
      QTest::mouseClick(byText(d, "Não materializado"), Qt::LeftButton);
    } else if (step.startsWith("stretch:")) {
      // "stretch:0-3" clicks vertex 0 and then vertex 3. Both ends belong to the stretch, so it
      // covers four points.
      clickVertex(map, arg.section('-', 0, 0).toInt());
      clickVertex(map, arg.section('-', 1, 1).toInt());
    } else if (step == "go") {
      QTest::mouseClick(d->findChild<QPushButton*>("ptGo"), Qt::LeftButton);
    } else if (step == "cancel") {
      // A script may end with "cancel" even when an earlier step has already closed the dialog, as
      // in the Enter row. The visibility test then skips the click; if the dialog is still open,
      // the click closes it so that runPA can finish.
      if (d->isVisible()) QTest::mouseClick(d->findChild<QPushButton*>("ptCancel"), Qt::LeftButton);
    }
  }
}

// Types PA, clicks the polyline at `click` and runs `steps` in the dialog; the lines
// written after the prompt.
QStringList runPA(MainWindow& w, const QPointF& click, std::function<void(QDialog*)> steps) {
  CadCanvas* c = w.canvas();
  bool ran = false;
  // The handler is registered before the click that brings up the dialog, so it is in place
  // whenever the dialog appears. The flag is set only after all the steps have run.
  WindowTest::onNextDialog(kDialog, [&](QDialog* d) {
    steps(d);
    ran = true;
  });
  WindowTest::type(w, "PA");
  // Counted after PA has been typed, so the prompt is left out and the result starts with what the
  // click and the dialog wrote.
  const int before = int(WindowTest::history(w).size());
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(click).toPoint());
  // Waits for the steps to finish and for the last modal widget to close, message boxes included.
  // A timeout only prints a warning; the lines are still returned and the caller's comparisons
  // decide the result.
  if (!QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); },
                       TimeScale::timeout(20000)))
    qWarning("o diálogo não apareceu");
  // Lets the event loop run a little longer, so that work posted while the dialog was closing can
  // still reach the history before it is read.
  QTest::qWait(20);
  QStringList lines = WindowTest::newLines(w, before);
  // A null QString compares equal to an empty one, so this removes every blank history line.
  lines.removeAll(QString());
  return lines;
}

// The window with the polyline in its drawing.
std::unique_ptr<MainWindow> windowWith(const QList<QPointF>& poly) {
  // Returns null when makeWindow gives no window, so callers check the result before they use it.
  auto w = WindowTest::makeWindow();
  if (w) w->canvas()->addPolylines({std::vector<QPointF>(poly.begin(), poly.end())}, "0", true);
  return w;
}

// Takes the names in the order in which the canvas stores the points. Filtering by layer leaves
// out survey points that the numbering did not create.
QStringList pointNames(const CadCanvas& c) {
  QStringList out;
  for (const CadCanvas::SurveyPoint& p : c.surveyPoints)
    if (p.layer == QLatin1String("Pontuacao_SIGEF")) out << p.name;
  return out;
}

// Both ends are included and numbers are padded to four digits: range("RRRR-V-", 41, 48) gives the
// eight names from RRRR-V-0041 to RRRR-V-0048.
QStringList range(const char* prefix, int a, int b) {
  QStringList out;
  for (int i = a; i <= b; ++i)
    out << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 4, 10, QLatin1Char('0'));
  return out;
}

}  // namespace

// Each slot builds its own window and depends on no other slot, since init wipes the state they
// share on disk. The _data slots supply the rows for the slot of the same name, and a row is a
// separate run.
class TstAutomaticPoints : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this before each test function and again before each data row. Without it, a
  // register or a remembered setting from one run would change the names proposed and the state of
  // the send switch in the next.
  void init() {
    QFile::remove(PointControl::storageFilePath());
    MrvdFile::settings()->clear();
  }
  void numbering_data();
  void numbering();
  void minimapButtons();
  void controlCardAndHints();
  void siteProposal();
  void openingAndBadges();
  void undoOrder();
  void labelSidesReachThePoints();
  void cancelledPick();
  void unreadableRegister_data();
  void unreadableRegister();
  void failedSave();
};

// A row gives the drawing and the stored register, then the script to play and the button texts
// for the boxes. The remaining columns are the expected results. An empty question means that no
// box may appear at all.
void TstAutomaticPoints::numbering_data() {
  QTest::addColumn<bool>("closed");
  QTest::addColumn<Ranges>("ranges");
  QTest::addColumn<QStringList>("script");
  QTest::addColumn<QStringList>("answers");  // Sim / Não for the question, in order
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("register");
  QTest::addColumn<QString>("question");

  // The report line quotes the start name as it was typed, so the rows that begin at RRRR-V-0041
  // and create eight points can share it.
  const QString made8 = "Pontuação Automática — 8 ponto(s) criado(s) a partir de \"RRRR-V-0041\"";
  const QStringList toNew{"code", "name:RRRR-V-0041", "site:Fazenda Nova", "go"};
  QTest::newRow("ring into a new site")
      << true << Ranges{} << toNew << QStringList{} << range("RRRR-V-", 41, 48)
      << QStringList{made8,
                     "Controle de Pontuação — sítio \"Fazenda Nova\" (novo): V RRRR-V-0041 a 0048 "
                     "(faixa nova)"}
      << QStringList{"Fazenda Nova|RRRR|V|41|48|"} << "";
  // Enter in the site box presses the go button and leaves the code mode as it was.
  QTest::newRow("Enter in the site box")
      << true << Ranges{}
      << QStringList{"code", "name:RRRR-V-0041", "site:Fazenda Nova", "enter:site", "cancel"}
      << QStringList{} << range("RRRR-V-", 41, 48)
      << QStringList{made8,
                     "Controle de Pontuação — sítio \"Fazenda Nova\" (novo): V RRRR-V-0041 a 0048 "
                     "(faixa nova)"}
      << QStringList{"Fazenda Nova|RRRR|V|41|48|"} << "";
  // The site is typed in lower case with extra spaces and must still match "Fazenda Velha". Code
  // 41 follows directly on the stored end of 40, so the range grows to 1–48 instead of a second
  // one being added.
  QTest::newRow("ring into a site ending at 40")
      << true << Ranges{{"Fazenda Velha", "RRRR", "V", "1", "40", ""}}
      << QStringList{"code", "name:RRRR-V-0041", "site:  fazenda   velha ", "go"} << QStringList{}
      << range("RRRR-V-", 41, 48)
      << QStringList{made8,
                     "Controle de Pontuação — sítio \"Fazenda Velha\" (já existia, não duplicado): "
                     "V RRRR-V-0001 a "
                     "0048 (faixa estendida)"}
      << QStringList{"Fazenda Velha|RRRR|V|1|48|"} << "";
  // The codes 41 to 48 already belong to the very site that is typed. That is no conflict: no
  // question is asked, the points are drawn again and the register stays as it was.
  QTest::newRow("the same run repeated")
      << true << Ranges{{"Fazenda Nova", "RRRR", "V", "41", "48", ""}} << toNew << QStringList{}
      << range("RRRR-V-", 41, 48)
      << QStringList{made8,
                     "Controle de Pontuação — sítio \"Fazenda Nova\": esses pontos já estavam lá, "
                     "nada duplicado"}
      << QStringList{"Fazenda Nova|RRRR|V|41|48|"} << "";
  // Two stretches get separate letters and counters: vertices 0 to 3 become M 1–4 and vertices 4
  // to 7 become V 10–13. "Não materializado" is pressed while V is chosen, yet the status lands on
  // the M range only. The first report line quotes the last start name typed.
  QTest::newRow("M stretch not materialised beside V")
      << true << Ranges{} << QStringList{"code",        "letter:M", "name:RRRR-M-0001",
                                         "stretch:0-3", "letter:V", "name:RRRR-V-0010",
                                         "stretch:4-7", "naomat",   "site:S",
                                         "go"}
      << QStringList{} << (range("RRRR-M-", 1, 4) + range("RRRR-V-", 10, 13))
      << QStringList{"Pontuação Automática — 8 ponto(s) criado(s) a partir de \"RRRR-V-0010\"",
                     "Controle de Pontuação — sítio \"S\" (novo): M não materializado RRRR-M-0001 "
                     "a 0004 (faixa nova); V "
                     "RRRR-V-0010 a 0013 (faixa nova)"}
      << QStringList{"S|RRRR|M|1|4|nao-materializado", "S|RRRR|V|10|13|"} << "";
  // The run 41–48 meets the stored range 41–47 in seven codes. The box spells out six of them,
  // 0041 to 0046, and sums up the rest as "e mais 1".
  QStringList conflictLines;
  for (int i = 41; i <= 46; ++i)
    conflictLines << QStringLiteral(
                         "• RRRR-V-%1 já está no sítio \"Outro\" (RRRR-V-0041 ao RRRR-V-0047)")
                         .arg(i, 4, 10, QLatin1Char('0'));
  conflictLines << "• … e mais 1";
  const QString question =
      "7 código(s) desta pontuação já estão em outro sítio do Controle de Pontuação:\n\n" +
      conflictLines.join('\n') + "\n\nGerar mesmo assim? (Não = voltar e trocar o Nome inicial)";
  // Accepting the question leaves the other site's range untouched, so afterwards both sites hold
  // the codes 41 to 47.
  QTest::newRow("seven conflicts, Sim")
      << true << Ranges{{"Outro", "RRRR", "V", "41", "47", ""}} << toNew << QStringList{"Sim"}
      << range("RRRR-V-", 41, 48)
      << QStringList{made8,
                     "Controle de Pontuação — sítio \"Fazenda Nova\" (novo): V RRRR-V-0041 a 0048 "
                     "(faixa nova)"}
      << QStringList{"Outro|RRRR|V|41|47|", "Fazenda Nova|RRRR|V|41|48|"} << question;
  // Não closes only the question. The script therefore needs its own "cancel" to leave the dialog,
  // and neither points nor register lines may result.
  QTest::newRow("seven conflicts, Não keeps the dialog")
      << true << Ranges{{"Outro", "RRRR", "V", "41", "47", ""}} << (toNew + QStringList{"cancel"})
      << QStringList{"Não"} << QStringList{} << QStringList{} << QStringList{"Outro|RRRR|V|41|47|"}
      << question;
  // No site is typed here: with the switch off it is not asked for, and the register file is not
  // even created.
  QTest::newRow("send switch off")
      << true << Ranges{} << QStringList{"code", "name:RRRR-V-0041", "send:off", "go"}
      << QStringList{} << range("RRRR-V-", 41, 48) << QStringList{made8}
      << QStringList{"(sem arquivo)"} << "";
  // "site:" empties the box while sending is on. The single OK answers the warning, after which
  // the dialog is still open and has to be cancelled.
  QTest::newRow("site missing warns and stays")
      << true << Ranges{} << QStringList{"code", "name:RRRR-V-0041", "site:", "go", "cancel"}
      << QStringList{"OK"} << QStringList{} << QStringList{} << QStringList{"(sem arquivo)"}
      << "Informe o nome do sítio para enviar ao Controle de Pontuação\n(ou desligue a chave "
         "\"Enviar ao Controle de "
         "Pontuação\").";
  // The typed width is kept as padding, so 07 goes on to 08 and 09 and then to 10 without an extra
  // zero.
  QTest::newRow("open line from 07")
      << false << Ranges{} << QStringList{"name:07", "go"} << QStringList{}
      << QStringList{"07", "08", "09", "10", "11"}
      << QStringList{"Pontuação Automática — 5 ponto(s) criado(s) a partir de \"07\""}
      << QStringList{"(sem arquivo)"} << "";
  // The spaces around the 7 do not reach the point names, but the report line repeats the text
  // exactly as typed.
  QTest::newRow("open line from 7, typed with spaces")
      << false << Ranges{} << QStringList{"name: 7 ", "go"} << QStringList{}
      << QStringList{"7", "8", "9", "10", "11"}
      << QStringList{"Pontuação Automática — 5 ponto(s) criado(s) a partir de \" 7 \""}
      << QStringList{"(sem arquivo)"} << "";
  // Only the digits at the end count up; the text before them is repeated in each name.
  QTest::newRow("open line from P1")
      << false << Ranges{} << QStringList{"name:P1", "go"} << QStringList{}
      << QStringList{"P1", "P2", "P3", "P4", "P5"}
      << QStringList{"Pontuação Automática — 5 ponto(s) criado(s) a partir de \"P1\""}
      << QStringList{"(sem arquivo)"} << "";
}

void TstAutomaticPoints::numbering() {
  QFETCH(bool, closed);
  QFETCH(Ranges, ranges);
  QFETCH(QStringList, script);
  QFETCH(QStringList, answers);
  QFETCH(QString, question);
  // Rows without ranges must start with no file at all, otherwise "(sem arquivo)" could not be
  // expected of them.
  if (!ranges.isEmpty()) writeRegister(ranges);
  // The answers are queued before the dialog opens and are used in order. The responder has to
  // live until runPA returns, and pending() at zero then shows that no expected box was missed.
  MrvdTestResponder responder;
  for (const QString& a : answers) responder.buttonText(a);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const QList<QPointF> poly = closed ? octagon() : openLine();
  c->addPolylines({std::vector<QPointF>(poly.begin(), poly.end())}, "0", true);
  // On the first vertex (north of the ring, the west end of the line).
  const QStringList lines = runPA(*w, poly.first(), [&](QDialog* d) { play(d, script); });
  QTEST(pointNames(*c), "names");
  QTEST(lines, "lines");
  QTEST(registerByPython(), "register");
  QCOMPARE(responder.pending(), 0);
  // Only the text of the first box is compared; value(0) yields an empty call when there was none,
  // which fails the comparison instead of reading past the list.
  if (!question.isEmpty())
    QCOMPARE(responder.calls().value(0).text, question);
  else
    QCOMPARE(responder.calls().size(), 0);
  if (!pointNames(*c).isEmpty()) {
    // The first name sits on the clicked vertex.
    const auto& first =
        *std::find_if(c->surveyPoints.begin(), c->surveyPoints.end(),
                      [](const CadCanvas::SurveyPoint& p) { return p.layer == "Pontuacao_SIGEF"; });
    QCOMPARE(QPointF(first.x, first.y), poly.first());
  }
  // PA stays the last command after a cancelled dialog too, since the rows that end in "cancel"
  // are checked here as well.
  QCOMPARE(w->lastCommand, QStringLiteral("PA"));
  const bool sendOff = script.contains("send:off");
  // The state of the switch is remembered when the points are generated, also in the plain rows,
  // where it was never touched and must be stored as on. Rows with "cancel" are left out.
  if (script.contains("go") && !script.contains("cancel"))
    QCOMPARE(MrvdFile::settings()->value("Pontuacao/enviarControle").toBool(), !sendOff);
}

void TstAutomaticPoints::minimapButtons() {
  const QList<QPointF> poly = octagon();
  auto w = windowWith(poly);
  QVERIFY(w);
  QStringList seen;
  runPA(*w, poly.first(), [&](QDialog* d) {
    auto* map = d->findChild<PontuacaoMiniMap*>("pontuacaoMiniMap");
    auto* go = d->findChild<QPushButton*>("ptGo");
    auto* summary = d->findChild<QLabel*>("ptSummary");
    auto* counter = d->findChild<QLabel*>("ptArranjo");
    auto* anterior = d->findChild<QPushButton*>("ptAnterior");
    auto* umPonto = byText(d, "＋ 1 ponto");
    // One snapshot joins the button, the summary and the arrangement counter, so the list at the
    // end checks after each action that the three agree.
    const auto state = [&] {
      seen << go->text() + " | " + summary->text() + " | " + counter->text();
    };
    state();
    // Vertices 0 and 2 bound a stretch of three points, so the button goes from 8 to 3.
    clickVertex(map, 0);
    clickVertex(map, 2);
    state();
    // The button works for one click only: vertex 5 becomes a stretch of its own, which makes 3 +
    // 1 = 4 points, and the button releases itself.
    QTest::mouseClick(umPonto, Qt::LeftButton);
    QVERIFY(umPonto->isChecked());
    clickVertex(map, 5);
    QVERIFY(!umPonto->isChecked());
    state();
    QCOMPARE(d->findChildren<QFrame*>("ptCard").size() >= 2, true);
    // Undo takes away the last stretch, the single vertex, and returns to 3 points.
    QTest::mouseClick(byText(d, "↶ Desfazer trecho"), Qt::LeftButton);
    state();
    clickVertex(map, 6);  // a first vertex waiting...
    QTest::mouseClick(byText(d, "Limpar trechos"), Qt::LeftButton);
    QCOMPARE(map->verticePendente, -1);  // ...forgotten
    state();
    QVERIFY(!anterior->isEnabled());
    // Redefinir adds a second label arrangement and moves to it, so the counter reads 2/2 and
    // going back becomes possible. One step back shows 1/2 and disables the button again.
    QTest::mouseClick(d->findChild<QPushButton*>("ptRedefinir"), Qt::LeftButton);
    state();
    QVERIFY(anterior->isEnabled());
    QTest::mouseClick(anterior, Qt::LeftButton);
    state();
    QVERIFY(!anterior->isEnabled());
    // Each "＋" multiplies the scale by 1.25, so two clicks give 1.5625 times the fitted scale, and
    // "⤢" has to bring back exactly the starting value.
    const double fitted = map->escala;
    QTest::mouseClick(byText(d, "＋"), Qt::LeftButton);
    QTest::mouseClick(byText(d, "＋"), Qt::LeftButton);
    QCOMPARE(map->escala, fitted * 1.25 * 1.25);
    QTest::mouseClick(byText(d, "⤢"), Qt::LeftButton);
    QCOMPARE(map->escala, fitted);
    // A card's "✕" removes its stretch; the card goes after the click has returned.
    QTest::mouseClick(byText(d, "Tudo"), Qt::LeftButton);
    QCOMPARE(map->trechos.size(), 1);
    // Searched anew on each call because cards come and go. The visibility test keeps out buttons
    // that still exist but are no longer shown.
    const auto removers = [d] {
      QList<QToolButton*> out;
      for (QToolButton* b : d->findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Remover este trecho") && b->isVisible()) out << b;
      return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(removers().size(), 1, TimeScale::timeout(5000));
    QTest::mouseClick(removers().first(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(map->trechos.size(), 0, TimeScale::timeout(5000));
    QTRY_COMPARE_WITH_TIMEOUT(removers().size(), 0, TimeScale::timeout(5000));
    // The click turns the smart label positions off, and without them there is no arrangement to
    // redo.
    d->findChild<QCheckBox*>("pontuacaoPosicaoInteligente")->click();
    QVERIFY(!d->findChild<QPushButton*>("ptRedefinir")->isEnabled());
    QTest::mouseClick(d->findChild<QPushButton*>("ptCancel"), Qt::LeftButton);
  });
  QCOMPARE(
      seen,
      (QStringList{
          "Gerar 8 pontos | <b>8 pontos</b> — polilinha inteira · 1 → 8 · camada Pontuacao_SIGEF | "
          "1/1",
          "Gerar 3 pontos | <b>3 pontos</b> serão criados · 1 → 3 · camada Pontuacao_SIGEF | 1/1",
          "Gerar 4 pontos | <b>4 pontos</b> serão criados · 1 → 4 · camada Pontuacao_SIGEF | 1/1",
          "Gerar 3 pontos | <b>3 pontos</b> serão criados · 1 → 3 · camada Pontuacao_SIGEF | 1/1",
          "Gerar 8 pontos | <b>8 pontos</b> — polilinha inteira · 1 → 8 · camada Pontuacao_SIGEF | "
          "1/1",
          "Gerar 8 pontos | <b>8 pontos</b> serão criados · 1 → 8 · camada Pontuacao_SIGEF | 2/2",
          "Gerar 8 pontos | <b>8 pontos</b> serão criados · 1 → 8 · camada Pontuacao_SIGEF | "
          "1/2"}));
  QVERIFY(pointNames(*w->canvas()).isEmpty());
}

void TstAutomaticPoints::controlCardAndHints() {
  // Both sites use prefix RRRR and letter V. A ends at 12, whereas B starts at 20 and is open, so
  // the highest known code is B's 20.
  writeRegister({{"A", "RRRR", "V", "1", "12", ""}, {"B", "RRRR", "V", "20", "-1", ""}});
  const QList<QPointF> poly = octagon();
  auto w = windowWith(poly);
  QVERIFY(w);
  QStringList rows, hints;
  QString tip;
  bool plainHidden = false, codeShown = false;
  QString title, proposed;
  runPA(*w, poly.first(), [&](QDialog* d) {
    auto* card = d->findChild<QFrame*>("ptControle");
    auto* bar = d->findChild<QWidget*>("ptEnviarBar");
    plainHidden = !card->isVisible() && !bar->isVisible();
    play(d, {"code"});
    codeShown = card->isVisible() && bar->isVisible();
    proposed = d->findChild<QLineEdit*>("ptName")->text();
    // Typed in lower case to show that the card's title gives the prefix in capitals.
    play(d, {"name:rrrr-v-0007"});
    title = d->findChild<QLabel*>("ptCtlTitle")->text();
    const QList<QLabel*> hintsInCard = card->findChildren<QLabel*>("ptHint");
    const QList<QLabel*> next = card->findChildren<QLabel*>("ptCtlNext");
    // The first two ptHint labels in the card are not part of the rows; from the third on they
    // pair with the ptCtlNext labels. Each entry is the last code followed by the next free one,
    // with a dash where the letter has no code yet.
    for (int i = 0; i < next.size(); ++i)
      rows << hintsInCard[i + 2]->text() + " " + next[i]->text();
    // Index 1 is the V row, whose next code 0021 carries the warning sign because B's range is
    // open.
    tip = next[1]->toolTip();
    auto* hint = bar->findChildren<QLabel*>("ptHint").value(1);
    // "  a " must be recognised as the stored site A despite case and spaces, "Nova" counts as
    // new, and an emptied box clears the hint.
    for (const QString& s : {"  a ", "Nova", ""}) {
      play(d, {"site:" + s});
      hints << hint->text();
    }
    QTest::keyClick(d, Qt::Key_Escape);
  });
  QVERIFY(plainHidden);
  QVERIFY(codeShown);
  QCOMPARE(proposed, QStringLiteral("PREFIXO-V-0001"));
  QCOMPARE(title, QStringLiteral("Controle de Pontuação · RRRR"));
  QCOMPARE(rows, (QStringList{"— RRRR-P-0001", "RRRR-V-0020 RRRR-V-0021 ⚠", "— RRRR-M-0001",
                              "— RRRR-M-0001"}));
  QCOMPARE(tip, QStringLiteral("Último no sítio \"B\" — faixa em aberto: confira em campo"));
  QCOMPARE(hints, (QStringList{"já cadastrado · soma nas faixas dele", "sítio novo", ""}));
}

// With a site of the register chosen, code mode proposes that site's next free code at once:
// the site given by the drawing when the dialog opens, or the site typed afterwards (unless
// the user typed a start name of their own). Generating numbers the slope survey's ring.
void TstAutomaticPoints::siteProposal() {
  writeRegister(
      {{"Fazenda ABCD", "ABCD", "V", "1", "100", ""}, {"Outro", "RRRR", "V", "1", "12", ""}});
  const std::vector<QPointF> ring = SlopeSurvey::ring();
  const QList<QPointF> poly(ring.begin(), ring.end());
  auto w = windowWith(poly);
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Set before PA is typed, because the dialog takes the drawing's site when it opens.
  c->pontuacaoSitio = QStringLiteral("Fazenda ABCD");
  QString first;
  const QStringList lines = runPA(*w, poly.first(), [&](QDialog* d) {
    play(d, {"code"});
    first = d->findChild<QLineEdit*>("ptName")->text();
    play(d, {"go"});
  });
  QCOMPARE(first, QStringLiteral("ABCD-V-0101"));
  // The stored range ends at 100, so the ring's twelve vertices take 101 to 112 and the range is
  // extended to 1–112.
  QCOMPARE(pointNames(*c), range("ABCD-V-", 101, 112));
  QCOMPARE(lines.last(), QStringLiteral("Controle de Pontuação — sítio \"Fazenda ABCD\" (já "
                                        "existia, não duplicado): V ABCD-V-0001 a 0112 (faixa "
                                        "estendida)"));
  QCOMPARE(registerByPython(), (QStringList{"Fazenda ABCD|ABCD|V|1|112|", "Outro|RRRR|V|1|12|"}));

  // No site with the drawing: the last prefix typed, then the site typed in the bar.
  MrvdFile::settings()->setValue("Pontuacao/ultimoCodigo", "RRRR");
  // The register now ends at 112 for ABCD. With no site in this drawing, the remembered prefix
  // RRRR leads to Outro's range 1–12, hence the proposal RRRR-V-0013.
  auto other = windowWith(poly);
  QVERIFY(other);
  QStringList seen;
  runPA(*other, poly.first(), [&](QDialog* d) {
    auto* name = d->findChild<QLineEdit*>("ptName");
    play(d, {"code"});
    seen << name->text();
    // Typing a known site replaces the prefix as well as the number, which gives ABCD-V-0113. The
    // letter M has no range in that site, so it starts at 0001.
    play(d, {"site:Fazenda ABCD"});
    seen << name->text();
    play(d, {"letter:M"});
    seen << name->text();
    // A start name typed by hand wins: choosing Outro afterwards must not replace 0500 with that
    // site's next code.
    play(d, {"letter:V", "name:ABCD-V-0500", "site:Outro"});
    seen << name->text();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  QCOMPARE(seen, (QStringList{"RRRR-V-0013", "ABCD-V-0113", "ABCD-M-0001", "ABCD-V-0500"}));
}

void TstAutomaticPoints::openingAndBadges() {
  const QList<QPointF> poly = octagon();
  auto w = windowWith(poly);
  QVERIFY(w);
  QStringList seen;
  runPA(*w, poly.first(), [&](QDialog* d) {
    auto* map = d->findChild<PontuacaoMiniMap*>("pontuacaoMiniMap");
    // Starts from each stretch text and takes the second label of its card, which holds the letter
    // or "#", so one string shows badge and text side by side.
    const auto badges = [&] {
      QStringList out;
      for (QLabel* t : d->findChildren<QLabel*>("ptStretchText"))
        out << t->parentWidget()->findChildren<QLabel*>().value(1)->text() + " " + t->text();
      return out.join(" / ");
    };
    seen << d->findChild<QComboBox*>("ptEscala")->currentText() + " " +
                d->findChild<QLineEdit*>("ptName")->text() +
                (byText(d, "Normal (1, 2, 3…)")->isChecked() ? " plain" : " code");
    clickVertex(map, 0);
    clickVertex(map, 1);
    seen << badges();
    play(d, {"code", "name:RRRR-P-0005"});
    // Gives the event loop a turn before the cards are read, as card changes may finish only after
    // the keystrokes have returned.
    QTest::qWait(1);
    seen << badges() + QStringLiteral(" marks %1").arg(byText(d, "Materializado")->isEnabled());
    play(d, {"letter:M"});
    seen << badges();
    auto* marks = byText(d, "Materializado");
    seen << QStringLiteral("marks %1").arg(marks->isEnabled());
    // A code without its number still supplies the prefix for the title, but the letter stays M
    // and the marks stay enabled.
    play(d, {"name:RRRR-V-"});
    seen << d->findChild<QLabel*>("ptCtlTitle")->text() +
                QStringLiteral(" marks %1").arg(marks->isEnabled());
    QTest::keyClick(d, Qt::Key_Escape);
  });
  // The summary's " · " become "</b> &nbsp;·&nbsp; " as they stand; a stretch made in plain
  // mode takes the letter chosen later, its word following its own stored letter.
  QCOMPARE(seen,
           (QStringList{"1:1000 1 plain",
                        "# <b>1 → 2</b> &nbsp;·&nbsp; 2 pontos</b> &nbsp;·&nbsp; Normal</b>",
                        // Typed key by key: the texts without a letter went under V (the chip).
                        "V <b>RRRR-V-1 → RRRR-V-2</b> &nbsp;·&nbsp; 2 pontos</b> &nbsp;·&nbsp; "
                        "Vértice</b> marks 0",
                        "M <b>PREFIXO-M-0001 → PREFIXO-M-0002</b> &nbsp;·&nbsp; 2 pontos</b> "
                        "&nbsp;·&nbsp; Vértice</b>",
                        "marks 1", "Controle de Pontuação · RRRR marks 1"}));
}

void TstAutomaticPoints::undoOrder() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const QList<QPointF> poly = openLine();
  c->addPolylines({std::vector<QPointF>(poly.begin(), poly.end())}, "0", true);
  // A point on another layer with size 9 makes the resizing visible, since the numbering also
  // changes points it did not create.
  NumberingTest::addSizedPoint(c, 9);
  runPA(*w, poly.first(), [&](QDialog* d) { play(d, {"go"}); });
  // Five new points and the old one, which stays at index 0.
  QCOMPARE(c->surveyPoints.size(), std::size_t(6));
  QCOMPARE(c->surveyPoints[0].markerSize, 1.0);  // 0.001 x 1:1000
  // Resizing and adding are two undo steps, undone in reverse order. The first Ctrl+Z removes the
  // five points and leaves the size at 1; the second restores the 9.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->surveyPoints.size(), std::size_t(1));
  QCOMPARE(c->surveyPoints[0].markerSize, 1.0);
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->surveyPoints[0].markerSize, 9.0);
}

void TstAutomaticPoints::labelSidesReachThePoints() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Counter-clockwise as drawn; named clockwise from the clicked north-west corner.
  const std::vector<QPointF> square{{700000, 7400100},
                                    {700000, 7400000},
                                    {700100, 7400000},
                                    {700100, 7400100},
                                    {700000, 7400100}};
  c->addPolylines({square}, "0", true);
  runPA(*w, square[0], [&](QDialog* d) { play(d, {"go"}); });
  // Coordinates are printed relative to the square's south-west corner, so each line shows at a
  // glance which corner got which name and label side.
  QStringList got;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints)
    got << QStringLiteral("%1 %2,%3 sides %4 rot %5 gap %6")
               .arg(p.name)
               .arg(p.x - 700000)
               .arg(p.y - 7400000)
               .arg(p.namePositions)
               .arg(p.textRotation)
               .arg(p.labelSpacing);
  // North-west, north-east, south-east, south-west: the diagonal away from the square.
  QCOMPARE(got, (QStringList{"1 0,100 sides 1 rot 90 gap 0", "2 100,100 sides 4 rot 90 gap 0",
                             "3 100,0 sides 128 rot 90 gap 0", "4 0,0 sides 32 rot 90 gap 0"}));
}

void TstAutomaticPoints::cancelledPick() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  WindowTest::type(*w, "PA");
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Pontuação Automática — clique na polilinha, perto do vértice por onde "
                          "quer começar a numerar "
                          "(fechada: sentido horário)"));
  QTest::keyClick(w->canvas(), Qt::Key_Escape);
  // The cancellation may be written only after the key press has returned, so the test waits for
  // it.
  QTRY_COMPARE_WITH_TIMEOUT(WindowTest::history(*w).last(),
                            QStringLiteral("Pontuação Automática — cancelado"),
                            TimeScale::timeout(5000));
  // The menu entry starts the same pick.
  QAction* entry = nullptr;
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == QStringLiteral("Pontuação Automática")) entry = a;
  QVERIFY(entry);
  entry->trigger();
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Pontuação Automática — clique na polilinha, perto do vértice por onde "
                          "quer começar a numerar "
                          "(fechada: sentido horário)"));
  // Ends the second pick, so the window is not destroyed while it still waits for a click.
  QTest::keyClick(w->canvas(), Qt::Key_Escape);
}

// Two ways to be unreadable: text that does not parse, and valid JSON whose top level is an object
// where the register is a list of sites.
void TstAutomaticPoints::unreadableRegister_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("not JSON") << QByteArray("{isto não é json");
  QTest::newRow("an object") << QByteArray("{\"sites\": []}");
}

void TstAutomaticPoints::unreadableRegister() {
  QFETCH(QByteArray, bytes);
  const QString path = PointControl::storageFilePath();
  // The register's folder may not exist yet, and opening a file for writing does not create it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  {
    // The block closes the file at its end, so the bytes are on disk before PointControl loads
    // them.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  const QByteArray sha = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
  bool unreadable = false;
  QString reason;
  // Loaded here only to learn the reason, which the report line must repeat in parentheses.
  PointControl::load(&unreadable, &reason);
  QVERIFY(unreadable);
  const QList<QPointF> poly = octagon();
  auto w = windowWith(poly);
  QVERIFY(w);
  const QStringList lines = runPA(*w, poly.first(), [&](QDialog* d) {
    play(d, {"code", "name:RRRR-V-0041", "site:Fazenda Nova", "go"});
  });
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Equal hashes show that the run left the unreadable file byte for byte as it was, so its
  // content can still be recovered by hand.
  QCOMPARE(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), sha);
  QCOMPARE(
      lines,
      (QStringList{
          "Pontuação Automática — 8 ponto(s) criado(s) a partir de \"RRRR-V-0041\"",
          "Controle de Pontuação — o cadastro de pontos não pôde ser lido; nada foi registrado (" +
              reason + ")"}));
  // The register's state does not stop the drawing: all eight points are created, only nothing is
  // recorded.
  QCOMPARE(pointNames(*w->canvas()).size(), 8);
}

void TstAutomaticPoints::failedSave() {
  writeRegister({{"Outro", "ABCD", "P", "1", "3", ""}});
  QFile f(PointControl::storageFilePath());
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The exact bytes are kept for the comparison at the end, and the file is closed so that the run
  // does not meet an open handle.
  const QByteArray before = f.readAll();
  f.close();
  const QList<QPointF> poly = octagon();
  auto w = windowWith(poly);
  QVERIFY(w);
  QStringList lines;
  {
    // Sixteen bytes above the present size is less than a further site with its range needs, so
    // saving the grown register fails. The block confines the limit to the run itself.
    const FileSizeLimit limit(std::size_t(before.size()) + 16);
    lines = runPA(*w, poly.first(), [&](QDialog* d) {
      play(d, {"code", "name:RRRR-V-0041", "site:Fazenda Nova", "go"});
    });
  }
  // One line for the points created and one for the failed save. The size is checked first because
  // the next check reads lines[1].
  QCOMPARE(lines.size(), 2);
  QVERIFY2(lines[1].startsWith("Controle de Pontuação — não foi possível gravar o cadastro: "),
           qPrintable(lines[1]));
  QVERIFY(f.open(QIODevice::ReadOnly));
  // A failed save must leave the earlier register complete, neither cut short nor partly
  // overwritten.
  QCOMPARE(f.readAll(), before);
}

// Supplies main with an application object for the widgets. The class with Q_OBJECT is defined in
// this source file, so its generated moc code has to be included after it.
QTEST_MAIN(TstAutomaticPoints)
#include "tst_automaticpoints.moc"
