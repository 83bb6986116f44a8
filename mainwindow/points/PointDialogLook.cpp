/*
 * Supplies the look of dialogs made of numbered cards: a style sheet in dark or classic colours, a
 * card frame with its header, and a check box painted as a switch. The sheet comes from one
 * template whose %1 to %12 are replaced by entries of the chosen colour table. Its rules select by
 * object name, so the names given to the card's widgets here must match the template, and the
 * dialog itself needs the name "pointDialog". The switch paints itself from the palette and fixed
 * colours, not from the template. Nothing is kept between calls, so a change of theme needs a
 * newly built sheet.
 */
#include "mainwindow/points/PointDialogLook.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A check box drawn as a track with a sliding knob; the whole widget is its hit area.
class SwitchBox : public QCheckBox {
 public:
  explicit SwitchBox(const QString& text) : QCheckBox(text) {}
  ~SwitchBox() override = default;

  // Measures in bold because paintEvent draws in bold; the normal weight would come out too
  // narrow. The 48 is the 44 pixels before the text plus 4 spare, and the minimum height of 22
  // leaves 2 pixels above and below the 18-pixel track.
  QSize sizeHint() const override {
    QFont f = font();
    f.setWeight(QFont::Bold);
    const QFontMetrics fm(f);
    return QSize(fm.horizontalAdvance(text()) + 48, std::max(22, fm.height() + 4));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, (height() - 18) / 2.0, 34, 18);
    const QColor mid = palette().color(QPalette::Mid);
    // Disabled is tested first, so a disabled switch is grey whether on or off and only the knob's
    // place tells its state.
    const QColor fill = !isEnabled()  ? mid.lighter(115)
                        : isChecked() ? QColor(0x2e, 0x7d, 0x32)
                                      : mid;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, 9, 9);
    // The track runs from x 1 to 35 and the knob has radius 7, so centres 10 and 26 leave the same
    // 2-pixel gap at either end: 3 to 17 when off, 19 to 33 when on.
    const double cx = isChecked() ? 26 : 10;
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawEllipse(QPointF(cx, track.center().y()), 7, 7);
    QFont f = font();
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The text starts at 44, clear of the track's end at 35. The max() keeps the width from going
    // negative in a widget narrower than that.
    p.drawText(QRect(44, 0, std::max(0, width() - 44), height()), Qt::AlignLeft | Qt::AlignVCenter,
               text());
  }

  // The base class accepts clicks by where the style places its own indicator and label, which
  // need not match what is painted here.
  bool hitButton(const QPoint&) const override { return true; }
};

// Entry n - 1 is the colour for %n, so %1 is "#17191c" and %10 is "#16212b". Both tables must keep
// twelve entries in the same order, since the template uses one number for the same role in either
// look.
const char* const kDark[12] = {"#17191c", "#1d1f22", "#3b4046", "#e6e9ec", "#9aa4ad", "#292d32",
                               "#464c53", "#343a41", "#123a57", "#16212b", "#b9dcf7", "#66bb6a"};
const char* const kClassic[12] = {"#cbcbcb", "#d2d2d2", "#9e9e9e", "#202225", "#4e555c", "#dddddd",
                                  "#8f8f8f", "#c6c6c6", "#cfe1f1", "#e1effa", "#0b4f7d", "#0b57a0"};

}  // namespace

// Where rules weigh the same, the later one wins, so the :disabled rules stand after the :checked
// and assignment ones. The assignment selectors read a dynamic property, which Qt evaluates when
// the widget is polished; code that changes it must have the style applied again.
QString pointDialogStyleTemplate() {
  return QStringLiteral(
      "QDialog#pointDialog{background:%1}"
      "QFrame#ptCard{background:%2;border:1px solid %3;border-radius:5px}"
      "QLabel#ptCardTitle{font-weight:600;font-size:10pt;color:%4;background:transparent}"
      "QLabel#ptNum{background:#2e7d32;color:white;border-radius:10px;font-weight:600;min-width:"
      "20px;max-width:20px;min-height:20px;max-height:20px;qproperty-alignment:AlignCenter}"
      "QLabel#ptLabel{color:%5;font-size:8.5pt;font-weight:600;background:transparent}"
      "QLabel#ptHint{color:%5;background:transparent}"
      "QLabel#ptPreview{background:%10;color:%11;border:1px solid %3;border-radius:3px;padding:4px "
      "8px}"
      "QPushButton#ptSeg{background:%6;border:1px solid %7;border-radius:0;padding:6px "
      "8px;font-weight:600;color:%4}"
      "QPushButton#ptSeg:hover{background:%8}"
      "QPushButton#ptSeg:checked{background:#2e7d32;border-color:#43a047;color:white}"
      "QPushButton#ptSeg:disabled{background:%2;border-color:%3;color:%5}"
      "QPushButton#ptChip{background:%6;border:1px solid %7;border-radius:4px;padding:5px "
      "8px;font-weight:600;color:%4}"
      "QPushButton#ptChip:hover{background:%8}"
      "QPushButton#ptChip:checked{border:2px solid #2e7d32;background:%9}"
      "QToolButton#ptDir{background:%6;border:1px solid "
      "%7;border-radius:4px;min-width:34px;min-height:34px;max-width:34px;max-height:34px;color:%5;"
      "font-size:11pt}"
      "QToolButton#ptDir:hover{background:%8;border-color:#43a047}"
      "QToolButton#ptDir::menu-indicator{image:none;width:0}"
      "QToolButton#ptDir[assignment=\"name\"]{background:#2e7d32;border-color:#66bb6a;color:white}"
      "QToolButton#ptDir[assignment=\"elevation\"]{background:#00796b;border-color:#26a69a;color:"
      "white}"
      "QToolButton#ptDir[assignment=\"both\"]{background:#558b2f;border-color:#9ccc65;color:white}"
      "QToolButton#ptDir:disabled{color:%3;background:%2;border-color:%3}"
      "QLabel#ptTarget{color:#c62828;font-size:14pt;background:transparent}"
      "QPushButton#ptLink{background:transparent;border:none;color:%12;font-weight:600;padding:0 "
      "2px}"
      "QPushButton#ptGo{background:#2e7d32;border:1px solid "
      "#43a047;color:white;font-weight:600;padding:7px 20px;border-radius:4px}"
      "QPushButton#ptGo:hover{background:#388e3c}"
      "QPushButton#ptCancel{padding:7px 16px;border-radius:4px}"
      "QWidget#ptFooter{background:%1;border-top:1px solid %3}"
      "QPushButton#ptTool,QPushButton#ptAnterior,QPushButton#ptRedefinir{border-radius:4px;padding:"
      "5px 11px}"
      "QPushButton#ptToolPrimary{background:#2e7d32;border:1px solid "
      "#43a047;color:white;border-radius:4px;padding:5px 11px;font-weight:600}"
      "QPushButton#ptToolPrimary:hover{background:#388e3c}"
      "QFrame#ptControle,QFrame#ptEnviar{background:%2;border:1px solid %3;border-radius:5px}"
      "QFrame#ptControle QLabel,QFrame#ptEnviar QLabel{background:transparent}"
      "QLabel#ptCtlTitle{color:%12;font-weight:600}"
      "QLabel#ptCtlNext{font-weight:600;color:%4}"
      "QLabel#ptCtlTag{color:white;border-radius:8px;font-weight:700;font-size:8pt;padding:0 5px}"
      "QWidget#ptEnviarBar{background:%1}");
}

QString pointDialogStyleSheet(bool dark) {
  // Filled in one pass so that %10..%12 are read whole and a colour is never read again.
  const QString tpl = pointDialogStyleTemplate();
  const char* const* colours = dark ? kDark : kClassic;
  QString out;
  out.reserve(tpl.size());
  for (int i = 0; i < tpl.size(); ++i) {
    if (tpl[i] == QLatin1Char('%') && i + 1 < tpl.size() && tpl[i + 1].isDigit()) {
      int n = tpl[i + 1].digitValue();
      int len = 2;
      // A second digit is taken only if the number stays within 12. "%10" is read as 10 and gives
      // entry 9, while "%13" would be read as %1 followed by a plain 3.
      if (i + 2 < tpl.size() && tpl[i + 2].isDigit() && n * 10 + tpl[i + 2].digitValue() <= 12) {
        n = n * 10 + tpl[i + 2].digitValue();
        len = 3;
      }
      if (n >= 1 && n <= 12) {
        out += QLatin1String(colours[n - 1]);
        // Skips all but one character of the placeholder; the loop's own step skips the last. For
        // "%10" that is 2 here and 1 there.
        i += len - 1;
        continue;
      }
    }
    // Everything else is copied unchanged, including a percent sign with no digit after it or with
    // a number outside 1 to 12.
    out += tpl[i];
  }
  return out;
}

// Returns the body layout, to which the caller adds the card's content below the header. Both out
// parameters may be null.
QVBoxLayout* pointDialogCard(QVBoxLayout* layout, int number, const QString& title,
                             QWidget** cardOut, QLayout** headerOut) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("ptCard"));
  auto* body = new QVBoxLayout(card);
  body->setContentsMargins(13, 9, 13, 10);
  body->setSpacing(6);
  auto* header = new QHBoxLayout;
  header->setSpacing(9);
  auto* num = new QLabel(QString::number(number));
  num->setObjectName(QStringLiteral("ptNum"));
  auto* caption = new QLabel(title);
  caption->setObjectName(QStringLiteral("ptCardTitle"));
  header->addWidget(num);
  header->addWidget(caption);
  // The stretch pushes the number and title to the left, so whatever a caller later adds through
  // headerOut lands at the right edge.
  header->addStretch();
  body->addLayout(header);
  layout->addWidget(card);
  if (cardOut) *cardOut = card;
  if (headerOut) *headerOut = header;
  return body;
}

// The switch is created without a parent, so the caller owns it until it is placed in a widget's
// layout. It is used through the ordinary QCheckBox interface.
QCheckBox* pointDialogSwitch(const QString& caption) {
  return new SwitchBox(caption);
}
