// The text and hatch commands on a real main window: what their dialogs open with, what a
// new label or hatch tool receives, what an edit stores (the anchor correction of centred
// and right-aligned labels, the alignment codes read from other programs, rotations out of
// the box's span), deletion as one undo step, and drawings or objects gone while a dialog
// was open.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include "base/AppTheme.h"
#include "base/MrvdTestResponder.h"
#include "canvas/ToolMode.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

namespace {

// Handed to onNextDialog to name the dialog a test is about to answer, so they must match the
// titles the commands really give. blankTextRefused also expects the warning box to carry the
// first of them.
const QString kNewText = QStringLiteral("Texto — Marvendo v1.0");
const QString kEditText = QStringLiteral("Editar Texto — Marvendo v1.0");
const QString kNewHatch = QStringLiteral("Hachura — Marvendo v1.0");
const QString kEditHatch = QStringLiteral("Editar Hachura — Marvendo v1.0");

// Finds a widget by object name and type together, at any depth below the dialog. A wrong name or
// a wrong T gives null, and the callers use the result directly, so the names are a contract:
// rename a widget in a dialog and its name has to change here as well.
template <typename T>
T* child(QDialog* d, const char* name) {
  return d->findChild<T*>(QString::fromLatin1(name));
}

// Matches the visible caption exactly, for buttons looked up without an object name. The null
// result is used on purpose: the state strings turn it into excluir=0, which is how a test sees
// that a dialog for a new object offers no deletion.
QPushButton* buttonText(QDialog* d, const QString& text) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// What a text dialog opened with, one line.
QString textDialogState(QDialog* d) {
  // The doubles go through arg's short format, so a height of 2.0 reads "2". The seventh field is
  // the editor's own paragraph alignment, which is separate from the alignment combo boxes;
  // Qt::AlignHCenter prints as 4. The label text is filled in first, and the later arg calls would
  // treat something like "%2" inside it as a placeholder, so the test texts have no percent signs.
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|excluir=%8")
      .arg(child<QPlainTextEdit>(d, "textoEditor")->toPlainText())
      .arg(child<QDoubleSpinBox>(d, "textoAltura")->value())
      .arg(child<QDoubleSpinBox>(d, "textoRotacao")->value())
      .arg(child<QComboBox>(d, "textoAlinhamentoH")->currentText(),
           child<QComboBox>(d, "textoAlinhamentoV")->currentText(),
           child<QToolButton>(d, "colorButton")->text())
      .arg(child<QPlainTextEdit>(d, "textoEditor")->document()->defaultTextOption().alignment())
      .arg(buttonText(d, QStringLiteral("Excluir")) ? 1 : 0);
}

// Types into the editor as a user would: all of it is selected when the dialog opens.
void typeText(QDialog* d, const QString& text) {
  // Whatever the editor held is deleted first, so a second call in the same dialog replaces the
  // first text, as blankTextRefused needs. Splitting keeps empty pieces: "a\n\nb" gives three
  // lines and two Return presses, so blank lines at the start, middle and end reach the editor as
  // typed.
  auto* editor = child<QPlainTextEdit>(d, "textoEditor");
  editor->setFocus();
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(editor, Qt::Key_Return);
    WindowTest::keyChars(editor, lines[i]);
  }
}

// Types the number rather than calling setValue, so the box's own validation runs. The text is
// built with the box's locale, because 3.5 has to be typed as "3,500" where the comma is the
// decimal sign. interpretText then commits it; without that the value could still be the old one
// when the dialog is accepted.
void setSpin(QDialog* d, const char* name, double value) {
  auto* box = child<QDoubleSpinBox>(d, name);
  box->selectAll();
  WindowTest::keyChars(box, box->locale().toString(value, 'f', 3));
  box->interpretText();
}

// Picks the colour of that tool tip in the picker the colour button opens.
void pickColor(QDialog* d, const QString& tip) {
  // The menu is looked up after the click because that click is what opens it. QVERIFY and QFAIL
  // return from this helper, not from the caller's lambda, so a missing swatch marks the test as
  // failed while the lambda still goes on to press its button and the dialog gets closed.
  QTest::mouseClick(child<QToolButton>(d, "colorButton"), Qt::LeftButton);
  QMenu* menu = d->findChild<QMenu*>(QStringLiteral("colorPickerMenu"));
  QVERIFY(menu);
  for (QToolButton* b : menu->findChildren<QToolButton*>())
    if (b->toolTip() == tip) {
      b->click();
      return;
    }
  QFAIL("swatch not found");
}

// The alignment codes are stored as given, with no range check, so that codes such as 4 or 7 reach
// the edit unchanged. The anchor is away from the origin, and the role, font and layer are filled
// in, so an edit that drops one of them shows up in describe. The colour keeps the TextLabel
// default.
CadCanvas::TextLabel label(const QString& text, int h, int v, double height, double rotation) {
  CadCanvas::TextLabel t;
  t.x = 100;
  t.y = 200;
  t.text = text;
  t.horizontalAlign = h;
  t.verticalAlign = v;
  t.height = height;
  t.rotation = rotation;
  t.infoRole = QStringLiteral("rotulo");
  t.fontFamily = QStringLiteral("Sans");
  t.layer = QStringLiteral("0");
  return t;
}

// Comparing labels through this string gives one readable difference on failure and covers
// position, style and role at once. Numbers are rounded to six decimals, which absorbs the
// floating-point noise of the anchor correction. An empty role and font leave two trailing spaces,
// and this is why the expected strings in newText_data end in "0  ".
QString describe(const CadCanvas::TextLabel& t) {
  return QStringLiteral("%1 @ %2,%3 h=%4 r=%5 a=%6/%7 %8 %9 %10 %11")
      .arg(t.text)
      .arg(t.x, 0, 'f', 6)
      .arg(t.y, 0, 'f', 6)
      .arg(t.height, 0, 'f', 6)
      .arg(t.rotation, 0, 'f', 6)
      .arg(t.horizontalAlign)
      .arg(t.verticalAlign)
      .arg(t.color.name(), t.layer, t.infoRole, t.fontFamily);
}

// The ring is closed by repeating its first point, and describe prints it that way. The colour is
// deliberately not the default one, so "#123456" in a result shows that the hatch's own colour was
// read or kept. The pattern and scale are not checked, which lets editHatch start from an unknown
// code or a scale of 0.
CadCanvas::HatchEntity square(const QString& pattern, double scale) {
  CadCanvas::HatchEntity h;
  h.boundary = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  h.pattern = pattern;
  h.scale = scale;
  h.color = QColor(0x12, 0x34, 0x56);
  h.layer = QStringLiteral("0");
  return h;
}

// Extra loops are reported by number alone, so two hatches with different inner rings but the same
// count of them compare as equal here.
QString describe(const CadCanvas::HatchEntity& h) {
  QStringList ring;
  for (const QPointF& p : h.boundary) ring << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
  return QStringLiteral("%1 %2 %3 %4 [%5] %6")
      .arg(h.pattern)
      .arg(h.scale)
      .arg(h.color.name(), h.layer, ring.join(QLatin1Char(' ')))
      .arg(h.extraLoops.size());
}

using CanvasClicks::click;
using CanvasClicks::doubleClick;

}  // namespace

// Each test builds its own window, so nothing carries over between rows. The text and hatch
// dialogs run inside the call that opens them, so the answer must be registered with onNextDialog
// before that call. For the same reason the lambdas may capture locals by reference, and what they
// saw is checked after the call returns: a failed check inside the lambda would leave it before
// the dialog was answered.
class TestTextHatchCommands : public QObject {
  Q_OBJECT
 private slots:
  void newText_data();
  void newText();
  void blankTextRefused();
  void upperCase_data();
  void upperCase();
  void editText_data();
  void editText();
  void growthOfThreeMetres_data();
  void growthOfThreeMetres();
  void editByDoubleClickAndDelete();
  void textGoneDuringDialog_data();
  void textGoneDuringDialog();
  void neighbourLabelWithoutPerimeter();
  void neighbourLabelOfAPerimeter();
  void newHatch_data();
  void newHatch();
  void editHatch_data();
  void editHatch();
  void hatchGoneDuringDialog_data();
  void hatchGoneDuringDialog();
  void noDrawing();
  void dialogLooks_data();
  void dialogLooks();
  void hatchPreviews();
};

// A row with an empty "typed" must also have canvasFocus false: newText cancels the dialog on the
// first and stops before the tool checks on the second. "lines" is the whole output of the command
// joined by newlines, so an extra or missing message fails the row.
void TestTextHatchCommands::newText_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<QString>("typed");  // empty: the dialog is cancelled
  QTest::addColumn<QString>("lines");
  QTest::addColumn<QString>("tool");  // what the text tool was given
  QTest::addColumn<QString>("placed");
  QTest::addColumn<bool>("canvasFocus");
  const QString prompt =
      QStringLiteral("Texto (T) — clique no desenho para posicionar. ESC encerra.");
  QTest::newRow("T") << "T"
                     << "Marco 1"
                     << "Comando: T\n" + prompt << "Marco 1|2|0|1|2|#d7dde5"
                     << "Marco 1 @ 30.000000,40.000000 h=2.000000 r=0.000000 a=1/2 #d7dde5 0  "
                     << true;
  // Shows which blanks survive. The typed text has blank lines at both ends and two spaces before
  // "Rio Verde"; these are trimmed. The line of two spaces in the middle belongs to the text and
  // stays, so the tool gets "Rio Verde\n  \nmargem".
  QTest::newRow("TEXTO, blank lines around")
      << "TEXTO"
      << "\n  Rio Verde\n  \nmargem\n\n"
      << "Comando: TEXTO\n" + prompt << "Rio Verde\n  \nmargem|2|0|1|2|#d7dde5"
      << "Rio Verde\n  \nmargem @ 30.000000,40.000000 h=2.000000 r=0.000000 "
         "a=1/2 #d7dde5 0  "
      << true;
  // The command is typed in lower case and echoed as "TEXT". The prompt to click in the drawing is
  // missing from the expected lines because a cancelled dialog starts no tool.
  QTest::newRow("text, cancelled") << "text"
                                   << ""
                                   << "Comando: TEXT"
                                   << ""
                                   << "" << false;
}

void TestTextHatchCommands::newText() {
  QFETCH(QString, word);
  QFETCH(QString, typed);
  QFETCH(QString, lines);
  QFETCH(QString, tool);
  QFETCH(QString, placed);
  QFETCH(bool, canvasFocus);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QString opened;
  WindowTest::onNextDialog(kNewText, [&](QDialog* d) {
    opened = textDialogState(d);
    if (typed.isEmpty()) {
      buttonText(d, QStringLiteral("Cancelar"))->click();
      return;
    }
    typeText(d, typed);
    child<QPushButton>(d, "primaryButton")->click();
  });
  // The history may already hold lines from the window's start, so its size is noted and the later
  // comparison covers just what this command wrote.
  const int before = WindowTest::history(*w).size();
  WindowTest::type(*w, word);
  // A new label opens empty, so the string starts with the separator. The rotation box shows 90
  // while the tool below receives 0: the box holds the stored angle plus 90. The same offset runs
  // through editText_data, where a stored 30 opens as 120.
  QCOMPARE(opened, QStringLiteral("|2|90|Centro|Meio|Cor: Branco/Preto  ▾|%1|excluir=0")
                       .arg(int(Qt::AlignHCenter)));
  QCOMPARE(WindowTest::newLines(*w, before).join(QLatin1Char('\n')), lines);
  // The short command word is recorded for the long forms TEXTO and TEXT too, and even when the
  // dialog is cancelled, so this check comes before the early return.
  QCOMPARE(w->lastCommand, QStringLiteral("T"));
  if (!canvasFocus) {
    QCOMPARE(c->toolMode, int(ToolMode::Idle));
    QCOMPARE(w->focusWidget(), w->commandLine);
    return;
  }
  // After OK the focus has to sit on the canvas, since the next user action is a click there. The
  // cancelled row above expects the opposite: an idle tool and the focus back on the command line.
  QCOMPARE(w->focusWidget(), c);
  QCOMPARE(c->toolMode, int(ToolMode::TextPlace));
  QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5|%6")
               .arg(c->textToolText)
               .arg(c->textToolHeight)
               .arg(c->textToolRotation)
               .arg(c->textToolHAlign)
               .arg(c->textToolVAlign)
               .arg(c->textToolColor.name()),
           tool);
  // The label gets the click's drawing coordinates as its anchor and takes the rest from the tool
  // fields compared just above.
  click(c, QPointF(30, 40));
  QCOMPARE(c->textLabels.size(), 1);
  const CadCanvas::TextLabel t = c->textLabels.at(0);
  QCOMPARE(describe(t), placed);
}

void TestTextHatchCommands::blankTextRefused() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The warning box opens on top of the text dialog while its OK click is still being handled, so
  // its answer is queued before the command starts. The responder also records each box, and the
  // checks at the end read that record.
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  bool stayedOpen = false;
  WindowTest::onNextDialog(kNewText, [&](QDialog* d) {
    // Three lines made of spaces alone: a text that is not empty as a string but has nothing left
    // once trimmed.
    typeText(d, QStringLiteral("   \n \n  "));
    child<QPushButton>(d, "primaryButton")->click();
    // Noted right after the refused click, before the second text is accepted and closes the
    // dialog. By the time activateText returns, visibility would say nothing about the refusal.
    stayedOpen = d->isVisible();
    typeText(d, QStringLiteral("ok"));
    child<QPushButton>(d, "primaryButton")->click();
  });
  w->activateText();
  QVERIFY(stayedOpen);
  // Nothing pending means the queued Ok was used, and exactly one recorded call means the second
  // attempt with "ok" raised no further warning.
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, kNewText);
  QCOMPARE(r.calls().at(0).text, QStringLiteral("Informe o texto."));
  QCOMPARE(r.calls().at(0).icon, QMessageBox::Warning);
  QCOMPARE(w->canvas()->textToolText, QStringLiteral("ok"));
}

void TestTextHatchCommands::upperCase_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");  // from == to: no selection
  QTest::addColumn<QString>("after");
  QTest::addColumn<QString>("selectedAfter");
  // Positions 4 to 12 cover "verde", the line break and "ma", so the upper-casing has to work
  // across lines and leave "rio " and "rgem" alone. A partial selection is gone afterwards.
  QTest::newRow("partial selection") << "rio verde\nmargem" << 4 << 12 << "rio VERDE\nMArgem"
                                     << "";
  // With no selection the button converts the whole text and leaves it selected.
  QTest::newRow("no selection") << "rio verde" << 3 << 3 << "RIO VERDE"
                                << "RIO VERDE";
  // Position 9 is the end of the text, counting the line break as one character.
  // QTextCursor::selectedText returns line breaks as U+2029, not as "\n", hence the different
  // spelling in the last column.
  QTest::newRow("everything selected")
      << "rio\nverde" << 0 << 9 << "RIO\nVERDE" << QStringLiteral("RIO\u2029VERDE");
}

void TestTextHatchCommands::upperCase() {
  QFETCH(QString, text);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(QString, after);
  QFETCH(QString, selectedAfter);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QString seen, selected;
  bool editorFocused = false;
  WindowTest::onNextDialog(kNewText, [&](QDialog* d) {
    auto* editor = child<QPlainTextEdit>(d, "textoEditor");
    editor->setPlainText(text);
    QTextCursor cursor = editor->textCursor();
    // The first call drops the anchor and the second drags the cursor away from it, which builds
    // the selection. With from equal to to the two meet and nothing is selected.
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    // A real mouse click, unlike click(), can move the focus to the button, so editorFocused shows
    // that the user can go on typing in the editor after converting.
    QTest::mouseClick(child<QPushButton>(d, "textoMaiusculo"), Qt::LeftButton);
    seen = editor->toPlainText();
    selected = editor->textCursor().selectedText();
    editorFocused = d->focusWidget() == editor;
    buttonText(d, QStringLiteral("Cancelar"))->click();
  });
  w->activateText();
  QCOMPARE(seen, after);
  QCOMPARE(selected, selectedAfter);
  QVERIFY(editorFocused);
}

// Each row edits a label "Fazenda" of height 2 and changes just the named properties. Together
// they fix the anchor rule: a centred or right-aligned label moves when its text changes while
// height, rotation and alignment stay as they were; in the rows where one of those changes along
// with the text, the anchor stays put.
void TestTextHatchCommands::editText_data() {
  QTest::addColumn<int>("h");
  QTest::addColumn<int>("v");
  QTest::addColumn<double>("rotation");
  QTest::addColumn<QString>("newText");          // empty: left alone
  QTest::addColumn<double>("newHeight");         // 0: left alone
  QTest::addColumn<double>("newShownRotation");  // -1000: left alone
  QTest::addColumn<int>("newH");                 // -1: left alone
  QTest::addColumn<int>("newV");
  QTest::addColumn<QString>("newColor");  // tool tip of a swatch, or empty
  QTest::addColumn<QString>("opened");    // rotation box, horizontal, vertical
  QTest::addColumn<double>("shift");      // share of the width growth the anchor moves
  QTest::addColumn<int>("storedH");
  QTest::addColumn<int>("storedV");
  QTest::addColumn<double>("storedHeight");
  QTest::addColumn<double>("storedRotation");
  // The rotation box spans -360 to 360, so -1000 cannot be mistaken for an angle a row wants
  // typed. Zero would not do as the marker, because one row really enters 0.
  const double keep = -1000;
  // Codes the combo boxes have no entry for are shown as a near equivalent, and pressing OK stores
  // the code of what was shown: horizontal 4 becomes 1 even though the user changed nothing.
  QTest::newRow("code 4 reads as centre, stored as 1")
      << 4 << 2 << 0.0 << "" << 0.0 << keep << -1 << -1 << ""
      << "90|Centro|Meio" << 0.0 << 1 << 2 << 2.0 << 0.0;
  QTest::newRow("vertical code 7 reads as baseline, stored as 0")
      << 0 << 7 << 0.0 << "" << 0.0 << keep << -1 << -1 << ""
      << "90|Esquerda|Linha de base" << 0.0 << 0 << 0 << 2.0 << 0.0;
  // A right-aligned text ends at its anchor, so the anchor moves along the text by the full growth
  // to keep the start in place. The label is turned 30 degrees, which splits the move over x and
  // y: a growth of 10 gives about 8.66 and 5.
  QTest::newRow("right aligned grows: moves the whole growth")
      << 2 << 0 << 30.0 << "Fazenda Boa Vista do Sul" << 0.0 << keep << -1 << -1 << ""
      << "120|Direita|Linha de base" << 1.0 << 2 << 0 << 2.0 << 30.0;
  QTest::newRow("centred grows: moves half")
      << 1 << 2 << 0.0 << "Fazenda Boa Vista do Sul" << 0.0 << keep << -1 << -1 << ""
      << "90|Centro|Meio" << 0.5 << 1 << 2 << 2.0 << 0.0;
  // The growth is negative here, so the same half share moves the anchor backwards along the text.
  // The stored -45 opens as 45.
  QTest::newRow("centred shrinks: moves back half")
      << 1 << 2 << -45.0 << "F" << 0.0 << keep << -1 << -1 << ""
      << "45|Centro|Meio" << 0.5 << 1 << 2 << 2.0 << -45.0;
  QTest::newRow("left aligned grows: stays")
      << 0 << 0 << 0.0 << "Fazenda Boa Vista do Sul" << 0.0 << keep << -1 << -1 << ""
      << "90|Esquerda|Linha de base" << 0.0 << 0 << 0 << 2.0 << 0.0;
  QTest::newRow("text and height: stays")
      << 2 << 0 << 0.0 << "Fazenda Boa Vista do Sul" << 3.5 << keep << -1 << -1 << ""
      << "90|Direita|Linha de base" << 0.0 << 2 << 0 << 3.5 << 0.0;
  // 100 is typed into the box and 10 is stored, the offset of 90 taken off again.
  QTest::newRow("text and rotation: stays")
      << 2 << 0 << 0.0 << "Fazenda Boa Vista do Sul" << 0.0 << 100.0 << -1 << -1 << ""
      << "90|Direita|Linha de base" << 0.0 << 2 << 0 << 2.0 << 10.0;
  QTest::newRow("text and alignment: stays")
      << 2 << 0 << 0.0 << "Fazenda Boa Vista do Sul" << 0.0 << keep << 1 << -1 << ""
      << "90|Direita|Linha de base" << 0.0 << 1 << 0 << 2.0 << 0.0;
  QTest::newRow("colour only: stays") << 1 << 2 << 0.0 << "" << 0.0 << keep << -1 << -1 << "#FF0000"
                                      << "90|Centro|Meio" << 0.0 << 1 << 2 << 2.0 << 0.0;
  QTest::newRow("vertical only: stays") << 1 << 2 << 0.0 << "" << 0.0 << keep << -1 << 3 << ""
                                        << "90|Centro|Meio" << 0.0 << 1 << 3 << 2.0 << 0.0;
  // 400 plus 90 is 490, beyond the box's limit of 360, so a full turn is taken off and 130 is
  // shown. Since the user does not touch the box, the label keeps 400 and is not rewritten as 40.
  QTest::newRow("rotation above the span keeps its angle")
      << 1 << 2 << 400.0 << "" << 0.0 << keep << -1 << -1 << ""
      << "130|Centro|Meio" << 0.0 << 1 << 2 << 2.0 << 400.0;
  // The same from below: -500 plus 90 is -410, and one full turn added gives -50.
  QTest::newRow("rotation below the span keeps its angle")
      << 1 << 2 << -500.0 << "" << 0.0 << keep << -1 << -1 << ""
      << "-50|Centro|Meio" << 0.0 << 1 << 2 << 2.0 << -500.0;
  // 390 is shown as 120. If that wrapped value counted as a change of rotation, the anchor
  // correction would be skipped; the share of 1.0 demands that it still runs, along a direction
  // equal to 30 degrees.
  QTest::newRow("rotation out of the span, text grows on the right")
      << 2 << 0 << 390.0 << "Fazenda Boa Vista do Sul" << 0.0 << keep << -1 << -1 << ""
      << "120|Direita|Linha de base" << 1.0 << 2 << 0 << 2.0 << 390.0;
  // Once the box is edited, its value wins over the kept angle: 0 typed means -90 stored, with no
  // trace of the old 400.
  QTest::newRow("rotation out of the span, turned by hand")
      << 1 << 2 << 400.0 << "" << 0.0 << 0.0 << -1 << -1 << ""
      << "130|Centro|Meio" << 0.0 << 1 << 2 << 2.0 << -90.0;
}

void TestTextHatchCommands::editText() {
  QFETCH(int, h);
  QFETCH(int, v);
  QFETCH(double, rotation);
  QFETCH(QString, newText);
  QFETCH(double, newHeight);
  QFETCH(double, newShownRotation);
  QFETCH(int, newH);
  QFETCH(int, newV);
  QFETCH(QString, newColor);
  QFETCH(QString, opened);
  QFETCH(double, shift);
  QFETCH(int, storedH);
  QFETCH(int, storedV);
  QFETCH(double, storedHeight);
  QFETCH(double, storedRotation);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const CadCanvas::TextLabel old = label(QStringLiteral("Fazenda"), h, v, 2.0, rotation);
  c->addTextLabels({old});
  QString seen;
  WindowTest::onNextDialog(kEditText, [&](QDialog* d) {
    seen = QStringLiteral("%1|%2|%3")
               .arg(child<QDoubleSpinBox>(d, "textoRotacao")->value())
               .arg(child<QComboBox>(d, "textoAlinhamentoH")->currentText(),
                    child<QComboBox>(d, "textoAlinhamentoV")->currentText());
    // Each step runs just when its column differs from its "left alone" marker, so untouched
    // widgets keep what the dialog loaded. That matters for the rows about kept angles, where
    // setting the same value again would be a different test.
    if (!newText.isEmpty()) typeText(d, newText);
    if (newHeight > 0) setSpin(d, "textoAltura", newHeight);
    if (newShownRotation > -1000) setSpin(d, "textoRotacao", newShownRotation);
    if (newH >= 0) child<QComboBox>(d, "textoAlinhamentoH")->setCurrentIndex(newH);
    if (newV >= 0) child<QComboBox>(d, "textoAlinhamentoV")->setCurrentIndex(newV);
    if (!newColor.isEmpty()) pickColor(d, newColor);
    child<QPushButton>(d, "primaryButton")->click();
  });
  const int before = WindowTest::history(*w).size();
  w->editTextLabel(c, 0);
  QCOMPARE(seen, opened);
  const QString text = newText.isEmpty() ? old.text : newText;
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral("Texto atualizado: \"%1\"").arg(text)}));
  CadCanvas::TextLabel grown = old;
  grown.text = text;
  // The growth is measured on the canvas with the old height and rotation, not written as a
  // number, since text widths depend on the fonts of the machine the test runs on.
  const double growth = c->textLabelWidthWorld(grown) - c->textLabelWidthWorld(old);
  // Guards against a test that passes for nothing: with almost no growth, a missing correction
  // would look right. The absolute value is there for the row whose text shrinks.
  if (shift > 0) QVERIFY(std::abs(growth) > 1);
  CadCanvas::TextLabel expected = old;
  const double r = rotation * M_PI / 180.0;
  // The expected anchor slides along the text's own direction by the row's share of the growth. It
  // uses the stored rotation, not the angle in the box, which is 90 higher.
  expected.x += growth * shift * std::cos(r);
  expected.y += growth * shift * std::sin(r);
  expected.text = text;
  expected.horizontalAlign = storedH;
  expected.verticalAlign = storedV;
  expected.height = storedHeight;
  expected.rotation = storedRotation;
  expected.color = newColor.isEmpty() ? old.color : QColor(newColor);
  QCOMPARE(describe(c->textLabels.at(0)), describe(expected));
  QCOMPARE(w->focusWidget(), w->commandLine);
  // One undo step brings the old label back.
  c->undo();
  QCOMPARE(describe(c->textLabels.at(0)), describe(old));
}

void TestTextHatchCommands::growthOfThreeMetres_data() {
  QTest::addColumn<int>("h");
  QTest::addColumn<double>("moved");
  QTest::newRow("right aligned: 3 m") << 2 << 3.0;
  QTest::newRow("centred: 1.5 m") << 1 << 1.5;
  QTest::newRow("left aligned: stays") << 0 << 0.0;
}

// A height chosen so the new text is exactly 3 m wider; the height, with more decimals
// than its box shows, is left alone in the dialog and so kept.
void TestTextHatchCommands::growthOfThreeMetres() {
  QFETCH(int, h);
  QFETCH(double, moved);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Text width is proportional to height, so the gain measured at height 1 gives the height needed
  // for a gain of 3. If the longer text were 7 wider at height 1, the height would be 3/7, about
  // 0.428571. The check before the dialog opens confirms the proportion.
  CadCanvas::TextLabel unit = label(QStringLiteral("Lote 1"), h, 0, 1.0, 30);
  CadCanvas::TextLabel unitGrown = unit;
  unitGrown.text = QStringLiteral("Lote 1 - Gleba A");
  const double perMetre = c->textLabelWidthWorld(unitGrown) - c->textLabelWidthWorld(unit);
  QVERIFY(perMetre > 0.1);
  CadCanvas::TextLabel old = unit;
  old.height = 3.0 / perMetre;
  c->addTextLabels({old});
  CadCanvas::TextLabel grown = old;
  grown.text = unitGrown.text;
  QVERIFY(std::abs(c->textLabelWidthWorld(grown) - c->textLabelWidthWorld(old) - 3.0) < 1e-9);
  WindowTest::onNextDialog(kEditText, [&](QDialog* d) {
    typeText(d, unitGrown.text);
    child<QPushButton>(d, "primaryButton")->click();
  });
  w->editTextLabel(c, 0);
  const CadCanvas::TextLabel now = c->textLabels.at(0);
  // The box shows three decimals, so 0.428571 would appear as 0.429. Storing that rounded number
  // would alter the height and make the growth about 3.003, and it would count as a height change,
  // which leaves the anchor where it was. The untouched height must therefore survive exactly.
  QCOMPARE(now.height, old.height);
  const double dx = now.x - old.x, dy = now.y - old.y;
  // hypot gives the length of the move without its direction, so one check serves the three
  // alignments, including the left-aligned label that must not move.
  QVERIFY2(std::abs(std::hypot(dx, dy) - moved) < 1e-9,
           qPrintable(QStringLiteral("%1,%2").arg(dx).arg(dy)));
  // atan2 also tells forwards from backwards: a move the wrong way along the text would read -150
  // degrees, not 30. It is skipped for the left-aligned row, where a move of zero has no
  // direction.
  if (moved > 0) QVERIFY(std::abs(std::atan2(dy, dx) * 180 / M_PI - 30) < 1e-9);  // along the text
}

void TestTextHatchCommands::editByDoubleClickAndDelete() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const CadCanvas::TextLabel a = label(QStringLiteral("A"), 1, 2, 2.0, 0);
  CadCanvas::TextLabel b = label(QStringLiteral("Sede"), 1, 2, 4.0, 0);
  // Puts the second label at the origin, far from the first one at 100,200, so the double click
  // has a single candidate and must find index 1. A lookup that took the first label would open
  // "A".
  b.x = 0;
  b.y = 0;
  c->addTextLabels({a, b});
  c->zoomExtents();
  // Cancelled first: nothing changes.
  QString opened;
  WindowTest::onNextDialog(kEditText, [&](QDialog* d) {
    // The state is taken before typing, so it shows what the dialog loaded. The text typed next is
    // there to be thrown away by the cancel.
    opened = textDialogState(d);
    typeText(d, QStringLiteral("outro"));
    buttonText(d, QStringLiteral("Cancelar"))->click();
  });
  int before = WindowTest::history(*w).size();
  doubleClick(c, QPointF(0, 0));
  QCOMPARE(opened, QStringLiteral("Sede|4|90|Centro|Meio|Cor: Branco/Preto  ▾|%1|excluir=1")
                       .arg(int(Qt::AlignHCenter)));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  QCOMPARE(describe(c->textLabels.at(1)), describe(b));
  QCOMPARE(w->focusWidget(), w->commandLine);

  WindowTest::onNextDialog(kEditText,
                           [&](QDialog* d) { buttonText(d, QStringLiteral("Excluir"))->click(); });
  before = WindowTest::history(*w).size();
  doubleClick(c, QPointF(0, 0));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList({QStringLiteral("Texto excluído.")}));
  QCOMPARE(c->textLabels.size(), 1);
  QCOMPARE(describe(c->textLabels.at(0)), describe(a));
  QCOMPARE(w->focusWidget(), w->commandLine);
  c->undo();
  QCOMPARE(c->textLabels.size(), 2);
  // Undo has to bring the label back at its old index as well as with its old content, because
  // labels are addressed by index.
  QCOMPARE(describe(c->textLabels.at(1)), describe(b));
}

// The two causes are reported differently. With the drawing closed the command ends without a
// message; with the drawing open but the label gone, it says that nothing was changed. Both hold
// for OK and for Excluir.
void TestTextHatchCommands::textGoneDuringDialog_data() {
  QTest::addColumn<bool>("closeDrawing");
  QTest::addColumn<bool>("remove");  // "Excluir" instead of "OK"
  QTest::addColumn<QStringList>("lines");
  const QStringList gone{
      QStringLiteral("Editar Texto — o texto não existe mais; nada foi alterado.")};
  QTest::newRow("drawing closed, OK") << true << false << QStringList();
  QTest::newRow("drawing closed, Excluir") << true << true << QStringList();
  QTest::newRow("label removed, OK") << false << false << gone;
  QTest::newRow("label removed, Excluir") << false << true << gone;
}

void TestTextHatchCommands::textGoneDuringDialog() {
  QFETCH(bool, closeDrawing);
  QFETCH(bool, remove);
  QFETCH(QStringList, lines);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const CadCanvas::TextLabel keep = label(QStringLiteral("fica"), 0, 0, 2, 0);
  // The label at index 1 is the one removed, leaving "fica" at index 0. An edit or deletion that
  // fell back to another label would show up in the final comparison.
  c->addTextLabels({keep, label(QStringLiteral("some"), 0, 0, 2, 0)});
  MainWindow* raw = w.get();
  // c dangles once the drawing is deleted. The QPointer turns null by itself when the canvas is
  // destroyed, so it can prove the closing without touching freed memory, and the test returns
  // before c is used again.
  QPointer<CadCanvas> guard(c);
  WindowTest::onNextDialog(kEditText, [&](QDialog* d) {
    typeText(d, QStringLiteral("novo"));
    if (closeDrawing)
      for (QMdiSubWindow* sub : WindowTest::drawings(*raw)) delete sub;
    else
      c->textLabels.erase(c->textLabels.begin() + 1);
    buttonText(d, remove ? QStringLiteral("Excluir") : QStringLiteral("OK"))->click();
  });
  const int before = WindowTest::history(*w).size();
  w->editTextLabel(c, 1);
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  if (closeDrawing) {
    QVERIFY(!guard);
    return;
  }
  QCOMPARE(c->textLabels.size(), 1);
  QCOMPARE(describe(c->textLabels.at(0)), describe(keep));
}

void TestTextHatchCommands::neighbourLabelWithoutPerimeter() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  CadCanvas::TextLabel t = label(QStringLiteral("Confrontante: João"), 0, 0, 2, 0);
  // The role has the form of a neighbour label, but the perimeter it names does not exist, so the
  // edit falls back to the plain text dialog. The last check includes the role, so accepting must
  // not strip it.
  t.infoRole = QStringLiteral("confrontante_7_1");  // no polyline 7
  c->addTextLabels({t});
  QString opened;
  WindowTest::onNextDialog(kEditText, [&](QDialog* d) {
    opened = child<QPlainTextEdit>(d, "textoEditor")->toPlainText();
    child<QPushButton>(d, "primaryButton")->click();
  });
  const int before = WindowTest::history(*w).size();
  w->editTextLabel(c, 0);
  QCOMPARE(opened, t.text);
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral("Texto atualizado: \"%1\"").arg(t.text)}));
  QCOMPARE(describe(c->textLabels.at(0)), describe(t));
}

// With its perimeter closed and two neighbours stored, the label's edit belongs to them.
void TestTextHatchCommands::neighbourLabelOfAPerimeter() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The ring is closed and is the first object in the drawing, index 0, which both the entries'
  // perimeterObjectIndex and the 0 in the label's role refer to. The two stretches made below run
  // from vertex 1 to 3 and from 3 to 5, so they meet at 3.
  c->addPolylines({{{0, 0}, {50, 0}, {50, 40}, {0, 40}, {0, 0}}}, QStringLiteral("0"), false);
  for (int k = 0; k < 2; ++k) {
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = 0;
    e.vertexStart = 1 + 2 * k;
    e.vertexEnd = 3 + 2 * k;
    e.nome = QStringLiteral("Vizinho %1").arg(k);
    c->confrontantes.push_back(e);
  }
  CadCanvas::TextLabel t = label(QStringLiteral("Vizinho 0"), 0, 0, 2, 0);
  t.infoRole = QStringLiteral("confrontante_0_1");
  c->addTextLabels({t});
  const int before = WindowTest::history(*w).size();
  w->editTextLabel(c, 0);  // would wait for a text dialog no one answers if it opened one
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList(
               {QStringLiteral(
                    "Inserir Confrontantes — reabrindo a edição dos confrontantes deste perímetro"),
                QStringLiteral(
                    "Inserir Confrontantes — 2 trecho(s) já cadastrado(s) vieram preenchidos (os "
                    "mesmos dados usados no Gerar Anuência(s))")}));
  // This dialog does not block, so editTextLabel has already returned and no onNextDialog answer
  // is registered. The test closes it by hand, which must write the cancel line and leave the
  // label as it was.
  QVERIFY(w->dialogoConfrontantes);  // the neighbours dialog, modeless
  w->dialogoConfrontantes->reject();
  QCOMPARE(WindowTest::newLines(*w, before).last(),
           QStringLiteral("Inserir Confrontantes — cancelado."));
  QCOMPARE(describe(c->textLabels.at(0)), describe(t));
}

// The pattern column is a row in the type list: 0 Sólido, 1 Net, 2 Swamp, 3 Steel. A scale of 0 or
// an empty colour leaves the dialog's default, stored as 1 and #d7dde5. Swatch tool tips are upper
// case while QColor::name gives lower case, so "#FF0000" is picked and "#ff0000" expected.
void TestTextHatchCommands::newHatch_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<int>("pattern");  // -1: cancelled
  QTest::addColumn<double>("scale");
  QTest::addColumn<QString>("color");
  QTest::addColumn<QString>("placed");
  const QString ring = QStringLiteral("0,0 40,0 40,30 0,30 0,0");
  QTest::newRow("H, defaults") << "H" << 0 << 0.0 << ""
                               << "SOLIDO 1 #d7dde5 0 [" + ring + "] 0";
  QTest::newRow("HACHURA, Net 2.5 red") << "HACHURA" << 1 << 2.5 << "#FF0000"
                                        << "NET 2.5 #ff0000 0 [" + ring + "] 0";
  QTest::newRow("hatch, Steel") << "hatch" << 3 << 0.0 << ""
                                << "STEEL 1 #d7dde5 0 [" + ring + "] 0";
  QTest::newRow("cancelled") << "H" << -1 << 0.0 << ""
                             << "";
}

void TestTextHatchCommands::newHatch() {
  QFETCH(QString, word);
  QFETCH(int, pattern);
  QFETCH(double, scale);
  QFETCH(QString, color);
  QFETCH(QString, placed);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The area to hatch is a closed 40 by 30 rectangle, and the click at 20,15 is its centre. The
  // view is fitted to it so that the point is on screen.
  c->addPolylines({{{0, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0}}}, QStringLiteral("0"), false);
  c->zoomExtents();
  QString opened;
  WindowTest::onNextDialog(kNewHatch, [&](QDialog* d) {
    // Each entry is written as shown name=stored code. The names are for the user, and the codes
    // are what goes into the hatch's pattern, so a reordered or renamed list fails here before the
    // rows that pick by position mislead anyone.
    auto* kinds = child<QComboBox>(d, "hachuraTipo");
    QStringList entries;
    for (int i = 0; i < kinds->count(); ++i)
      entries << kinds->itemText(i) + QLatin1Char('=') + kinds->itemData(i).toString();
    opened = QStringLiteral("%1|%2|%3|%4|excluir=%5")
                 .arg(entries.join(QLatin1Char(',')), kinds->currentText())
                 .arg(child<QDoubleSpinBox>(d, "hachuraEscala")->value())
                 .arg(child<QToolButton>(d, "colorButton")->text())
                 .arg(buttonText(d, QStringLiteral("Excluir")) ? 1 : 0);
    if (pattern < 0) {
      buttonText(d, QStringLiteral("Cancelar"))->click();
      return;
    }
    kinds->setCurrentIndex(pattern);
    if (scale > 0) setSpin(d, "hachuraEscala", scale);
    if (!color.isEmpty()) pickColor(d, color);
    child<QPushButton>(d, "primaryButton")->click();
  });
  const int before = WindowTest::history(*w).size();
  WindowTest::type(*w, word);
  QCOMPARE(
      opened,
      QStringLiteral(
          "Sólido=SOLIDO,Net=NET,Swamp=SWAMP,Steel=STEEL|Sólido|1|Cor: Branco/Preto  ▾|excluir=0"));
  // As with the text command, the long words are recorded as "H", also after a cancel.
  QCOMPARE(w->lastCommand, QStringLiteral("H"));
  QStringList expected{QStringLiteral("Comando: ") + word.toUpper()};
  if (pattern < 0) {
    QCOMPARE(WindowTest::newLines(*w, before), expected);
    QCOMPARE(c->toolMode, int(ToolMode::Idle));
    QCOMPARE(w->focusWidget(), w->commandLine);
    return;
  }
  expected << QStringLiteral(
      "Hachura (H) — clique DENTRO da área a hachurar (ou na linha do contorno). ESC encerra.");
  QCOMPARE(WindowTest::newLines(*w, before), expected);
  QCOMPARE(c->toolMode, int(ToolMode::Hatch));
  QCOMPARE(w->focusWidget(), c);
  click(c, QPointF(20, 15));
  QCOMPARE(c->hatches.size(), 1);
  // The hatch takes over the outline's points in their order, closing point included, and no extra
  // loops, since nothing lies inside the rectangle.
  QCOMPARE(describe(c->hatches.at(0)), placed);
}

void TestTextHatchCommands::editHatch_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<double>("scale");
  QTest::addColumn<QString>("action");  // ok, cancel, excluir
  QTest::addColumn<int>("choose");      // -1: leave the type
  QTest::addColumn<QString>("color");   // swatch picked before the answer
  QTest::addColumn<QString>("opened");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("stored");  // empty: removed
  const QString ring = QStringLiteral("[0,0 10,0 10,10 0,10 0,0] 0");
  // Pressing OK with nothing changed still rewrites a code the list does not know: ANSI31 opens as
  // Sólido and is stored as SOLIDO, while scale and colour are kept. The undo at the end of
  // editHatch has to bring ANSI31 back.
  QTest::newRow("unknown code opens Sólido, stored SOLIDO") << "ANSI31" << 2.0 << "ok" << -1 << ""
                                                            << "Sólido|2|Cor: #123456  ▾|excluir=1"
                                                            << "Hachura atualizada."
                                                            << "SOLIDO 2 #123456 0 " + ring;
  QTest::newRow("scale 0 opens 1") << "NET" << 0.0 << "ok" << -1 << ""
                                   << "Net|1|Cor: #123456  ▾|excluir=1"
                                   << "Hachura atualizada."
                                   << "NET 1 #123456 0 " + ring;
  QTest::newRow("other type and colour") << "SWAMP" << 3.0 << "ok" << 3 << "#FF0000"
                                         << "Swamp|3|Cor: #123456  ▾|excluir=1"
                                         << "Hachura atualizada."
                                         << "STEEL 3 #ff0000 0 " + ring;
  // Type and colour are both changed before the cancel, so this row fails if the dialog writes to
  // the hatch while it is open instead of on OK.
  QTest::newRow("colour picked, then cancelled") << "NET" << 1.0 << "cancel" << 2 << "#FF0000"
                                                 << "Net|1|Cor: #123456  ▾|excluir=1"
                                                 << ""
                                                 << "NET 1 #123456 0 " + ring;
  QTest::newRow("Excluir") << "NET" << 1.0 << "excluir" << -1 << ""
                           << "Net|1|Cor: #123456  ▾|excluir=1"
                           << "Hachura excluída."
                           << "";
}

void TestTextHatchCommands::editHatch() {
  QFETCH(QString, pattern);
  QFETCH(double, scale);
  QFETCH(QString, action);
  QFETCH(int, choose);
  QFETCH(QString, color);
  QFETCH(QString, opened);
  QFETCH(QString, line);
  QFETCH(QString, stored);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const CadCanvas::HatchEntity old = square(pattern, scale);
  // Added straight to the list, so no tool gets the chance to refuse or correct the unknown code
  // and the zero scale the rows start from.
  c->hatches.push_back(old);
  c->zoomExtents();
  QString seen;
  WindowTest::onNextDialog(kEditHatch, [&](QDialog* d) {
    seen = QStringLiteral("%1|%2|%3|excluir=%4")
               .arg(child<QComboBox>(d, "hachuraTipo")->currentText())
               .arg(child<QDoubleSpinBox>(d, "hachuraEscala")->value())
               .arg(child<QToolButton>(d, "colorButton")->text())
               .arg(buttonText(d, QStringLiteral("Excluir")) ? 1 : 0);
    if (choose >= 0) child<QComboBox>(d, "hachuraTipo")->setCurrentIndex(choose);
    if (!color.isEmpty()) pickColor(d, color);
    const QString button = action == QLatin1String("ok")       ? QStringLiteral("OK")
                           : action == QLatin1String("cancel") ? QStringLiteral("Cancelar")
                                                               : QStringLiteral("Excluir");
    buttonText(d, button)->click();
  });
  const int before = WindowTest::history(*w).size();
  doubleClick(c, QPointF(5, 5));  // inside the hatch, as a user opens it
  QCOMPARE(seen, opened);
  QCOMPARE(WindowTest::newLines(*w, before), line.isEmpty() ? QStringList() : QStringList({line}));
  if (stored.isEmpty()) {
    QCOMPARE(c->hatches.size(), 0);
  } else {
    QCOMPARE(c->hatches.size(), 1);
    QCOMPARE(describe(c->hatches.at(0)), stored);
  }
  QCOMPARE(w->focusWidget(), w->commandLine);
  // A cancelled edit has no step of its own for undo to take back, so the check ends here.
  if (action == QLatin1String("cancel")) return;
  c->undo();  // one step back to the hatch as it was
  QCOMPARE(c->hatches.size(), 1);
  QCOMPARE(describe(c->hatches.at(0)), describe(old));
}

// An index that was wrong from the start and a hatch removed while the dialog was open must end
// the same way, with the message and no change. A closed drawing ends without a message.
void TestTextHatchCommands::hatchGoneDuringDialog_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("during");  // close, remove, nothing
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("lines");
  const QStringList gone{
      QStringLiteral("Editar Hachura — a hachura não existe mais; nada foi alterado.")};
  QTest::newRow("index out of range, OK") << 5 << "nothing"
                                          << "OK" << gone;
  QTest::newRow("index -1, Excluir") << -1 << "nothing"
                                     << "Excluir" << gone;
  QTest::newRow("hatch removed meanwhile, OK") << 1 << "remove"
                                               << "OK" << gone;
  QTest::newRow("hatch removed meanwhile, Excluir") << 1 << "remove"
                                                    << "Excluir" << gone;
  QTest::newRow("drawing closed, OK") << 1 << "close"
                                      << "OK" << QStringList();
}

void TestTextHatchCommands::hatchGoneDuringDialog() {
  QFETCH(int, index);
  QFETCH(QString, during);
  QFETCH(QString, button);
  QFETCH(QStringList, lines);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The hatch at index 0 is the bystander: it must come through unchanged whatever happens at the
  // index under edit.
  const CadCanvas::HatchEntity first = square(QStringLiteral("NET"), 2);
  c->hatches.push_back(first);
  c->hatches.push_back(square(QStringLiteral("STEEL"), 3));
  MainWindow* raw = w.get();
  QPointer<CadCanvas> guard(c);
  QString opened;
  WindowTest::onNextDialog(kEditHatch, [&](QDialog* d) {
    opened = child<QComboBox>(d, "hachuraTipo")->currentText();
    // Choosing Swamp makes an unwanted write visible, since neither hatch has that type.
    child<QComboBox>(d, "hachuraTipo")->setCurrentIndex(2);
    if (during == QLatin1String("close"))
      for (QMdiSubWindow* sub : WindowTest::drawings(*raw)) delete sub;
    else if (during == QLatin1String("remove"))
      c->hatches.erase(c->hatches.begin() + 1);
    buttonText(d, button)->click();
  });
  const int before = WindowTest::history(*w).size();
  // Called directly, since a double click on the canvas could not deliver an index of 5 or -1.
  w->editHatch(c, index);
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  if (during == QLatin1String("close")) {
    QVERIFY(!guard);
    return;
  }
  // A stale index opens on the default hatch and changes nothing.
  QCOMPARE(opened, index == 1 ? QStringLiteral("Steel") : QStringLiteral("Sólido"));
  QCOMPARE(describe(c->hatches.at(0)), describe(first));
  QCOMPARE(c->hatches.size(), during == QLatin1String("remove") ? 1 : 2);
}

// Without a drawing the four commands open nothing, write nothing and record no word.
void TestTextHatchCommands::noDrawing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The window starts with a drawing open, so its sub-windows are deleted to reach the state under
  // test, and canvas() must then return null.
  for (QMdiSubWindow* sub : WindowTest::drawings(*w)) delete sub;
  QCOMPARE(w->canvas(), nullptr);
  // Cleared so that the final check can tell a command that recorded its word from one left over
  // from start-up.
  w->lastCommand.clear();
  const int before = WindowTest::history(*w).size();
  w->activateText();
  w->activateHatch();
  w->activateInsertSymbol();
  w->activateFeatureProperties();
  // The edit functions are also called with a null canvas; they must return before using it and
  // before opening a dialog, which nobody here would answer.
  w->editHatch(nullptr, 0);
  w->editTextLabel(nullptr, 0);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  QCOMPARE(w->lastCommand, QString());
}

void TestTextHatchCommands::dialogLooks_data() {
  QTest::addColumn<bool>("hatch");
  QTest::addColumn<bool>("dark");
  QTest::newRow("text, dark") << false << true;
  QTest::newRow("text, classic") << false << false;
  QTest::newRow("hatch, dark") << true << true;
  QTest::newRow("hatch, classic") << true << false;
}

// The frame both dialogs share: sizes, margins, the group box's rows, the colour button
// and the button row.
void TestTextHatchCommands::dialogLooks() {
  QFETCH(bool, hatch);
  QFETCH(bool, dark);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Set before the command runs, so that the dialog is built under the theme the row names. The
  // colour button's style is then compared with the one made for that theme.
  w->darkTheme = dark;
  // The look is gathered as a list of strings and compared once at the end, so a failure names the
  // first differing entry and no check can return while the dialog is still open.
  QStringList seen;
  WindowTest::onNextDialog(hatch ? kNewHatch : kNewText, [&](QDialog* d) {
    seen << QStringLiteral("minw=%1").arg(d->minimumWidth());
    const QMargins m = d->layout()->contentsMargins();
    seen << QStringLiteral("margins %1 %2 %3 %4 spacing %5")
                .arg(m.left())
                .arg(m.top())
                .arg(m.right())
                .arg(m.bottom())
                .arg(d->layout()->spacing());
    auto* group = d->findChild<QGroupBox*>();
    seen << group->title();
    auto* form = qobject_cast<QFormLayout*>(group->layout());
    // The loop reads the label of each row, so the expected list also fixes the order of the rows
    // and their number.
    for (int r = 0; r < form->rowCount(); ++r)
      seen << qobject_cast<QLabel*>(form->itemAt(r, QFormLayout::LabelRole)->widget())->text();
    auto* color = child<QToolButton>(d, "colorButton");
    seen << QStringLiteral("cor %1 %2 %3x%4 min %5 h %6 %7")
                .arg(color->popupMode())
                .arg(color->toolButtonStyle())
                .arg(color->iconSize().width())
                .arg(color->iconSize().height())
                .arg(color->minimumWidth())
                .arg(color->minimumHeight() == 28 && color->maximumHeight() == 28 ? 28 : -1)
                .arg(color->styleSheet() == accentToolButtonStyle(dark));
    QStringList buttons;
    // The upper-case button exists in the text dialog alone and is left out, so both dialogs share
    // one expected string, "Cancelar/,OK/primaryButton". The empty part after "Cancelar/" means
    // that button has no object name.
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->objectName() != QLatin1String("textoMaiusculo"))
        buttons << b->text() + QLatin1Char('/') + b->objectName();
    seen << buttons.join(QLatin1Char(','));
    if (hatch) {
      auto* kinds = child<QComboBox>(d, "hachuraTipo");
      auto* scale = child<QDoubleSpinBox>(d, "hachuraEscala");
      seen << QStringLiteral("tipo %1 %2x%3; escala %4-%5 %6 '%7' %8")
                  .arg(kinds->minimumHeight())
                  .arg(kinds->iconSize().width())
                  .arg(kinds->iconSize().height())
                  .arg(scale->minimum())
                  .arg(scale->maximum())
                  .arg(scale->decimals())
                  .arg(scale->suffix())
                  .arg(scale->minimumHeight());
    } else {
      auto* editor = child<QPlainTextEdit>(d, "textoEditor");
      auto* height = child<QDoubleSpinBox>(d, "textoAltura");
      auto* rotation = child<QDoubleSpinBox>(d, "textoRotacao");
      // The font is compared with that of a newly made editor plus 4 points, not with a fixed
      // size, because the default differs between machines. The expected white background and
      // black text are the same for the dark and classic rows.
      seen << QStringLiteral("editor %1 tab=%2 selecionado=%3 foco=%4 +4pt=%5")
                  .arg(editor->styleSheet())
                  .arg(editor->tabChangesFocus())
                  .arg(editor->textCursor().selectedText() == editor->toPlainText())
                  .arg(d->focusWidget() == editor)
                  .arg(editor->font().pointSizeF() == QPlainTextEdit().font().pointSizeF() + 4);
      seen << QStringLiteral("altura %1-%2 %3 '%4'; rotação %5-%6 %7 '%8'")
                  .arg(height->minimum())
                  .arg(height->maximum())
                  .arg(height->decimals())
                  .arg(height->suffix())
                  .arg(rotation->minimum())
                  .arg(rotation->maximum())
                  .arg(rotation->decimals())
                  .arg(rotation->suffix());
      seen << child<QPushButton>(d, "textoMaiusculo")->toolTip();
    }
    buttonText(d, QStringLiteral("Cancelar"))->click();
  });
  if (hatch)
    w->activateHatch();
  else
    w->activateText();
  QStringList expected{hatch ? "minw=420" : "minw=520", "margins 14 12 14 12 spacing 10"};
  if (hatch) {
    expected << "Hachura"
             << "Tipo:"
             << "Escala:"
             << "Cor:";
  } else {
    expected << "Texto"
             << "Texto:"
             << "Altura do texto:"
             << "Cor:"
             << "Rotação:"
             << "Alinhamento horizontal:"
             << "Alinhamento vertical:";
  }
  // The enum values are written as integers to match how arg prints them. "h 28" appears when
  // minimum and maximum height are both 28, that is, when the height is fixed; otherwise the seen
  // string says -1. The final 1 is the style comparison being true.
  expected << QStringLiteral("cor %1 %2 16x16 min 150 h 28 1")
                  .arg(int(QToolButton::InstantPopup))
                  .arg(int(Qt::ToolButtonTextBesideIcon))
           << "Cancelar/,OK/primaryButton";
  if (hatch) {
    expected << "tipo 30 30x20; escala 0.01-1000 3 '' 30";
  } else {
    expected
        << "editor QPlainTextEdit{background:#ffffff;color:#000000;} tab=1 selecionado=1 foco=1 "
           "+4pt=1"
        << "altura 0.001-100000 3 ' m'; rotação -360-360 1 '°'"
        << "Passa o texto para MAIÚSCULAS (só o trecho selecionado, se houver seleção parcial)";
  }
  QCOMPARE(seen, expected);
}

// The pattern pictures: the grey frame, and inside it the pattern in the entity colour.
void TestTextHatchCommands::hatchPreviews() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QList<QImage> pictures;
  // The icons are rendered at a device pixel ratio of 1, so the images are 30 by 20 pixels on
  // high-density screens too, and in a format with plain alpha, so that pixels can be compared
  // directly.
  WindowTest::onNextDialog(kNewHatch, [&](QDialog* d) {
    auto* kinds = child<QComboBox>(d, "hachuraTipo");
    for (int i = 0; i < kinds->count(); ++i)
      pictures << kinds->itemIcon(i)
                      .pixmap(QSize(30, 20), 1.0)
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32);
    buttonText(d, QStringLiteral("Cancelar"))->click();
  });
  w->activateHatch();
  QCOMPARE(pictures.size(), 4);
  const QRgb ink = qRgb(0xd7, 0xdd, 0xe5);
  // Exact equality with the opaque default colour, so a blended or half-transparent pixel does not
  // count as ink.
  auto inked = [&](const QImage& img, int x, int y) { return img.pixel(x, y) == ink; };
  for (const QImage& img : pictures) {
    QCOMPARE(img.size(), QSize(30, 20));
    // Outside the frame nothing is painted.
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(img.pixel(29, 19)), 0);
  }
  // Sólido: the inside filled.
  for (int y = 3; y <= 16; ++y)
    for (int x = 3; x <= 26; ++x)
      QVERIFY2(inked(pictures[0], x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
  // Four different pictures.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) QVERIFY(pictures[i] != pictures[j]);
  // Swamp: the inside is not filled; its ground lines run across at fixed rows.
  int across = 0;
  // Columns 3 to 26 are 24 pixels, so a row counts as crossed when none of them is empty. At least
  // two such rows are needed for the ground lines. Here paint of whatever colour counts, unlike in
  // the check below.
  for (int y = 3; y <= 16; ++y) {
    int n = 0;
    for (int x = 3; x <= 26; ++x) n += qAlpha(pictures[2].pixel(x, y)) > 0;
    across += n == 24;
  }
  QVERIFY(across >= 2);
  // Two neighbouring pixels near the centre must not both be ink. A filled picture would pass the
  // row count above, and this is the check that rules it out.
  QVERIFY(!inked(pictures[2], 15, 9) || !inked(pictures[2], 15, 8));
}

// Supplies main with a QApplication, which the widgets need. The include after it brings in the
// generated meta-object code, required because a class with Q_OBJECT is defined in a .cpp file;
// without it the test slots would not link.
QTEST_MAIN(TestTextHatchCommands)
#include "tst_text_hatch_commands.moc"
