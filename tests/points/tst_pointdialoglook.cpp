// The point dialogs' sheet, cards and switch: the filled sheet against Python's own
// placeholder filling, the switch measured and probed by pixel.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include "mainwindow/points/PointDialogLook.h"
#include "tests/common/RunTool.h"

// Compares the style sheet as text with a second filling made by a Python process, checks the
// switch by its size hint, painted colours and a click, and checks the card by its geometry once
// shown. A slot ending in _data only supplies rows; the slot of the same name without that ending
// reads them by column name through QFETCH. The slots share no state, since each builds its own
// widgets and lets them go at its end.
class TstPointDialogLook : public QObject {
  Q_OBJECT
 private slots:
  void sheet_data();
  void sheet();
  void switchSize();
  void switchPixels_data();
  void switchPixels();
  void switchClickAnywhere();
  void card();
};

void TstPointDialogLook::sheet_data() {
  QTest::addColumn<bool>("dark");
  // Twelve colours in placeholder order: the first word replaces %1 and the twelfth %12. In the
  // dark row the tenth, #16212b, is what %10 becomes.
  QTest::addColumn<QString>("colours");
  QTest::addColumn<QString>("first");
  QTest::newRow("dark") << true
                        << "#17191c #1d1f22 #3b4046 #e6e9ec #9aa4ad #292d32 #464c53 #343a41 "
                           "#123a57 #16212b #b9dcf7 #66bb6a"
                        << "QDialog#pointDialog{background:#17191c}";
  QTest::newRow("classic") << false
                           << "#cbcbcb #d2d2d2 #9e9e9e #202225 #4e555c #dddddd #8f8f8f #c6c6c6 "
                              "#cfe1f1 #e1effa #0b4f7d #0b57a0"
                           << "QDialog#pointDialog{background:#cbcbcb}";
}

void TstPointDialogLook::sheet() {
  QFETCH(bool, dark);
  QFETCH(QString, colours);
  QFETCH(QString, first);
  // Counts UTF-8 bytes of the unfilled template, so an edit that changes its length fails here
  // until the number is brought up to date.
  QCOMPARE(pointDialogStyleTemplate().toUtf8().size(), 2781);
  const QString sheet = pointDialogStyleSheet(dark);
  QVERIFY(sheet.startsWith(first));
  // A percent sign left over would be a placeholder nobody filled, so the sheet cannot use
  // percentages either.
  QVERIFY(!sheet.contains(QLatin1Char('%')));
  // The pattern tries 10 to 12 before single digits; otherwise %12 would be read as %1 followed by
  // a 2. The dash takes argv[1], which puts the colours in argv[2].
  const RunTool::Result py =
      RunTool::python(QStringLiteral(R"(
import re, sys
colours = sys.argv[2].split()
tpl = sys.stdin.read()
sys.stdout.write(re.sub(r'%(1[0-2]|[1-9])', lambda m: colours[int(m.group(1)) - 1], tpl))
)"),
                      {QStringLiteral("-"), colours}, pointDialogStyleTemplate().toUtf8());
  // Checked before the text, so that a failed Python run shows up as such and not as a long string
  // difference.
  QCOMPARE(py.exitCode, 0);
  QCOMPARE(sheet, QString::fromUtf8(py.out));
  // The literal holds dark colours, so it can only match in the dark row.
  if (dark)
    QVERIFY(
        sheet.contains(QStringLiteral("QLabel#ptPreview{background:#16212b;color:#b9dcf7;border:"
                                      "1px solid #3b4046;border-radius:3px;padding:4px 8px}")));
}

void TstPointDialogLook::switchSize() {
  std::unique_ptr<QCheckBox> empty(pointDialogSwitch(QString()));
  // The switch measures its text in bold, so the expected width must come from a bold copy of its
  // own font.
  QFont bold = empty->font();
  bold.setWeight(QFont::Bold);
  const QFontMetrics fm(bold);
  // With no text 48 pixels of width remain. A font 16 high gives 20 and is raised to 22; one 20
  // high gives 24.
  QCOMPARE(empty->sizeHint(), QSize(48, std::max(22, fm.height() + 4)));
  std::unique_ptr<QCheckBox> named(pointDialogSwitch(QStringLiteral("Mostrar cota")));
  QCOMPARE(named->sizeHint(), QSize(fm.horizontalAdvance(QStringLiteral("Mostrar cota")) + 48,
                                    std::max(22, fm.height() + 4)));
  QVERIFY(!named->isChecked());
  // Without a parent nothing else deletes the switch, which is why these tests hold it in a
  // unique_ptr.
  QVERIFY(!named->parent());
}

void TstPointDialogLook::switchPixels_data() {
  QTest::addColumn<bool>("checked");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("off") << false << true;
  QTest::newRow("on") << true << true;
  QTest::newRow("off, disabled") << false << false;
  QTest::newRow("on, disabled") << true << false;
}

void TstPointDialogLook::switchPixels() {
  QFETCH(bool, checked);
  QFETCH(bool, enabled);
  std::unique_ptr<QCheckBox> sw(pointDialogSwitch(QString()));
  sw->setChecked(checked);
  sw->setEnabled(enabled);
  sw->resize(60, 30);
  const QImage img = sw->grab().toImage();
  // An 18-pixel track centred in 30 rows starts at row 6, and its middle is row 15.
  const int cy = (30 - 18) / 2 + 9;
  const QColor mid = sw->palette().color(QPalette::Mid);
  // Disabled wins over checked: a switch that is on but disabled shows the lightened grey, not the
  // green.
  const QColor track = !enabled ? mid.lighter(115) : checked ? QColor(0x2e, 0x7d, 0x32) : mid;
  const int knob = checked ? 26 : 10;
  const int bare = checked ? 10 : 26;
  QCOMPARE(img.pixelColor(knob, cy).rgb(), QColor(Qt::white).rgb());
  QCOMPARE(img.pixelColor(bare, cy).rgb(), track.rgb());
  // Nine pixels from the knob's centre towards the other end, x 17 when on and 19 when off, must
  // already be track, so the knob's radius stays below nine.
  QCOMPARE(img.pixelColor(checked ? knob - 9 : knob + 9, cy).rgb(),
           track.rgb());  // beside the knob, on the track
}

void TstPointDialogLook::switchClickAnywhere() {
  std::unique_ptr<QCheckBox> sw(pointDialogSwitch(QStringLiteral("Sequência")));
  sw->resize(sw->sizeHint());
  sw->show();
  // Three pixels from the right edge is far from the knob's places at x 10 and 26, so the whole
  // widget has to accept the click.
  QTest::mouseClick(sw.get(), Qt::LeftButton, {}, QPoint(sw->width() - 3, sw->height() / 2));
  QVERIFY(sw->isChecked());
}

void TstPointDialogLook::card() {
  QWidget host;
  auto* outer = new QVBoxLayout(&host);
  QWidget* cardWidget = nullptr;
  QLayout* header = nullptr;
  QVBoxLayout* body =
      pointDialogCard(outer, 4, QStringLiteral("Posição do rótulo"), &cardWidget, &header);
  auto* extra = new QLabel(QStringLiteral("extra"));
  header->addWidget(extra);
  body->addWidget(new QLabel(QStringLiteral("conteúdo")));
  host.resize(400, 200);
  host.show();
  // The geometry checks below need the layout to have run, which it has once the window is
  // exposed.
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  QCOMPARE(cardWidget->objectName(), QStringLiteral("ptCard"));
  QCOMPARE(outer->itemAt(0)->widget(), cardWidget);
  QCOMPARE(body->contentsMargins(), QMargins(13, 9, 13, 10));
  QCOMPARE(body->spacing(), 6);
  QCOMPARE(header->spacing(), 9);
  auto* num = cardWidget->findChild<QLabel*>(QStringLiteral("ptNum"));
  auto* title = cardWidget->findChild<QLabel*>(QStringLiteral("ptCardTitle"));
  QCOMPARE(num->text(), QStringLiteral("4"));
  QCOMPARE(title->text(), QStringLiteral("Posição do rótulo"));
  QVERIFY(extra->geometry().left() > title->geometry().right());
  // A widget added to the header later ends flush with its right edge, past the title.
  QCOMPARE(extra->geometry().right(), header->geometry().right());
}

QTEST_MAIN(TstPointDialogLook)
#include "tst_pointdialoglook.moc"
