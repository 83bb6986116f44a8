/*
 * Builds the three cards and the footer of a point-numbering dialog and wires their controls
 * together with signal handlers. The build function fills one record of widget pointers, and the
 * handlers each keep a copy of it, taken when they are connected: a field a handler uses must be
 * set before that line, or its copy holds null. The two direction masks are shared pointers, so
 * the menu handlers and the returned record see the same values. Name changes flow through the
 * name field, whose textChanged signal refreshes the preview built by nextNames.
 */
#include "mainwindow/points/PointDialogUi.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include "base/EscalaTexto.h"
#include "base/MrvdDoubleSpinBox.h"
#include "mainwindow/points/PointDialogLook.h"

namespace {

// Shown on the rotation field while automatic placing keeps that field disabled.
const QString kRotationTip = QStringLiteral(
    "Na posição automática a rotação é escolhida para cada ponto: Norte/Sul em pé (0°), lados "
    "90°.");

// One cell of the 3×3 arrow grid. Both strings hold UTF-8 text, so they are read with
// QString::fromUtf8.
struct Direction {
  const char* name;
  const char* arrow;
  int row, column;
};
// The position in this array is also the bit number in the two masks: Norte is entry 1, so a mask
// of 2 means north. Reordering the entries changes what stored masks mean. Cell (1, 1) is absent
// because the centre target sits there.
const Direction kDirections[8] = {{"Noroeste", "↖", 0, 0}, {"Norte", "↑", 0, 1},
                                  {"Nordeste", "↗", 0, 2}, {"Oeste", "←", 1, 0},
                                  {"Leste", "→", 1, 2},    {"Sudoeste", "↙", 2, 0},
                                  {"Sul", "↓", 2, 1},      {"Sudeste", "↘", 2, 2}};

// Stacks a small caption over a control. The control becomes a child of the returned widget, which
// has no parent until it is put in a layout.
QWidget* labelled(const QString& caption, QWidget* control) {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(3);
  auto* label = new QLabel(caption);
  label->setObjectName(QStringLiteral("ptLabel"));
  v->addWidget(label);
  v->addWidget(control);
  return w;
}

// The circle is 10 pixels wide in a 12 pixel picture, which leaves a clear strip to its right and
// below.
QIcon dot(const QColor& colour) {
  QPixmap pm(12, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(0, 0, 10, 10));
  return QIcon(pm);
}

// Checkable, but exclusive only once the caller adds it to a button group.
QPushButton* chip(const QString& text, const QColor& colour) {
  auto* b = new QPushButton(dot(colour), text);
  b->setObjectName(QStringLiteral("ptChip"));
  b->setCheckable(true);
  return b;
}

// The range and decimals are set before the value, since setValue clamps and rounds to those in
// force. With Qt's default maximum of 99.99, a size of 100 m would be cut short. The name is read
// as Latin-1, so it should stay plain ASCII.
QDoubleSpinBox* spin(double lo, double hi, int decimals, double value, const QString& suffix,
                     const char* name) {
  auto* s = new MrvdDoubleSpinBox;
  s->setRange(lo, hi);
  s->setDecimals(decimals);
  s->setValue(value);
  s->setSuffix(suffix);
  s->setButtonSymbols(QAbstractSpinBox::NoButtons);
  s->setMinimumHeight(32);
  s->setObjectName(QLatin1String(name));
  return s;
}

// The denominator is rounded for display only: 1999.6 reads 1:2000, while sizes computed from the
// scale keep the unrounded number.
QString scaleText(double scale) {
  return QStringLiteral("1:%1").arg(qint64(std::round(scale)));
}

// Copies the masks into the "assignment" property of each arrow button. Call it after every change
// of a mask, since nothing watches the masks themselves.
void refreshAssignments(const PointDialogUi& ui) {
  for (int i = 0; i < ui.directionButtons.size(); ++i) {
    const bool name = *ui.nameMask & (1 << i);
    const bool elevation = *ui.elevationMask & (1 << i);
    QToolButton* b = ui.directionButtons[i];
    b->setProperty("assignment", name && elevation ? "both"
                                 : name            ? "name"
                                 : elevation       ? "elevation"
                                                   : "none");
    // Qt does not re-evaluate a style sheet when a dynamic property changes; taking the style off
    // and on again makes it do so.
    b->style()->unpolish(b);
    b->style()->polish(b);
  }
}

}  // namespace

// False as well on a record whose buttons have not been built.
bool PointDialogUi::codeMode() const {
  return incraButton && incraButton->isChecked();
}

// V is the answer whenever neither M nor P is checked, also on an unbuilt record. The mode is not
// looked at, so callers that care ask codeMode() first.
QChar PointDialogUi::letter() const {
  if (chipM && chipM->isChecked()) return QLatin1Char('M');
  if (chipP && chipP->isChecked()) return QLatin1Char('P');
  return QLatin1Char('V');
}

// Splits the text into a prefix and its trailing run of digits, then counts on from that number.
// Blank input counts as "1".
QString nextNames(const QString& typed) {
  QString t = typed.trimmed();
  if (t.isEmpty()) t = QStringLiteral("1");
  int cut = int(t.size());
  while (cut > 0 && t[cut - 1].isDigit()) --cut;
  const QString prefix = t.left(cut);
  const QString digits = t.mid(cut);
  // Without final digits the count starts at 1 behind the whole text: "A" gives A1, A2, A3.
  if (digits.isEmpty()) return QStringLiteral("%1%2, %1%3, %1%4").arg(t).arg(1).arg(2).arg(3);
  // Unicode digits read by value; a run past 32 bits starts at 0. The counter itself is
  // 64-bit, so the names after 2,147,483,647 do not wrap.
  qint64 first = 0;
  bool fits = true;
  for (const QChar c : digits) {
    first = first * 10 + c.digitValue();
    if (first > INT_MAX) {
      fits = false;
      break;
    }
  }
  // 2147483647 still fits and is followed by 2147483648, but a typed 2147483648 restarts at 0, 1,
  // 2.
  if (!fits) first = 0;
  // Padding applies only to a run of two or more digits with a leading zero. It is a minimum
  // width, so 099 goes on to 100, and a lone 0 goes on to 1.
  const int width = digits.size() >= 2 && digits[0] == QLatin1Char('0') ? int(digits.size()) : 0;
  QStringList names;
  for (int k = 0; k < 3; ++k)
    names << prefix + QStringLiteral("%1").arg(first + k, width, 10, QLatin1Char('0'));
  return names.join(QStringLiteral(", "));
}

// `nameForLetter` must hold a function, since calling an empty std::function throws; `plainName`
// may be empty. The returned pointers are valid only as long as their widgets live.
PointDialogUi buildPointDialogUi(QDialog& dialog, QVBoxLayout* layout, bool automatic, double scale,
                                 const QString& initialName,
                                 const std::function<QString(QChar)>& nameForLetter,
                                 double defaultPointSize, double defaultTextSize,
                                 const std::function<QString()>& plainName) {
  PointDialogUi ui;
  *ui.nameMask = 2;
  *ui.elevationMask = 0;

  // Card 1: the code of the points.
  QVBoxLayout* first = pointDialogCard(
      layout, 1,
      automatic ? QStringLiteral("Código dos pontos") : QStringLiteral("Código do ponto"));
  auto* segRow = new QHBoxLayout;
  segRow->setSpacing(0);
  ui.normalButton = new QPushButton(QStringLiteral("Normal (1, 2, 3…)"));
  ui.incraButton = new QPushButton(QStringLiteral("INCRA / SIGEF"));
  for (QPushButton* b : {ui.normalButton, ui.incraButton}) {
    b->setCheckable(true);
    b->setObjectName(QStringLiteral("ptSeg"));
    segRow->addWidget(b, 1);
  }
  // Each half rounds its outer corners only, and the second drops its left border so that the two
  // do not show a double line between them.
  ui.normalButton->setStyleSheet(
      QStringLiteral("border-top-left-radius:7px;border-bottom-left-radius:7px;"));
  ui.incraButton->setStyleSheet(QStringLiteral(
      "border-top-right-radius:7px;border-bottom-right-radius:7px;border-left:none;"));
  // Being exclusive, the group unchecks one mode when the other is checked, so listening to the
  // toggled signal of incraButton alone covers both directions.
  auto* modes = new QButtonGroup(&dialog);
  modes->setExclusive(true);
  modes->addButton(ui.normalButton);
  modes->addButton(ui.incraButton);
  first->addLayout(segRow);

  ui.chipRow = new QWidget;
  auto* chips = new QHBoxLayout(ui.chipRow);
  chips->setContentsMargins(0, 3, 0, 0);
  chips->setSpacing(8);
  // These three colours equal the ones in PontuacaoMiniMap::corDoTipo; change them together so
  // that a chip matches its type there.
  ui.chipP = chip(QStringLiteral("P · Ponto"), QColor(0xf2, 0xc9, 0x4c));
  ui.chipV = chip(QStringLiteral("V · Vértice"), QColor(0x4d, 0xa3, 0xff));
  ui.chipM = chip(QStringLiteral("M · Marco"), QColor(0xff, 0x6b, 0x5b));
  auto* letters = new QButtonGroup(&dialog);
  letters->setExclusive(true);
  for (QPushButton* b : {ui.chipP, ui.chipV, ui.chipM}) {
    chips->addWidget(b, 1);
    letters->addButton(b);
  }
  // Checked before any handler is connected, so it does not touch the name field.
  ui.chipV->setChecked(true);
  first->addWidget(ui.chipRow);

  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  ui.nameEdit = new QLineEdit(initialName);
  ui.nameEdit->setObjectName(QStringLiteral("ptName"));
  ui.nameEdit->setMinimumHeight(32);
  ui.elevationSpin = spin(-100000000.0, 100000000.0, 3, 0, QStringLiteral(" m"), "ptCota");
  nameRow->addWidget(
      labelled(automatic ? QStringLiteral("Nome inicial") : QStringLiteral("Nome do 1º ponto"),
               ui.nameEdit),
      3);
  nameRow->addWidget(labelled(QStringLiteral("Cota Z"), ui.elevationSpin), 2);
  first->addLayout(nameRow);
  ui.previewLabel = new QLabel;
  ui.previewLabel->setObjectName(QStringLiteral("ptPreview"));
  ui.previewLabel->setTextFormat(Qt::PlainText);  // typed names are shown as typed
  first->addWidget(ui.previewLabel);
  ui.firstCardLayout = first;

  // Captures the record by value, which is why nameEdit and previewLabel are created above it.
  const auto updatePreview = [ui, automatic] {
    const QString names = nextNames(ui.nameEdit->text());
    ui.previewLabel->setText(automatic
                                 ? QStringLiteral("Próximos: %1 …").arg(names)
                                 : QStringLiteral("Cada clique cria o próximo: %1 …").arg(names));
  };
  QDialog* dlg = &dialog;
  QObject::connect(ui.nameEdit, &QLineEdit::textChanged, &dialog, updatePreview);
  // Changing the mode replaces the name: the code mode asks for the name of the current letter,
  // the normal mode takes plainName() or, without one, "1". Setting the text also refreshes the
  // preview.
  QObject::connect(ui.incraButton, &QPushButton::toggled, &dialog,
                   [ui, nameForLetter, plainName, dlg](bool on) {
                     ui.chipRow->setVisible(on);
                     ui.nameEdit->setText(on          ? nameForLetter(ui.letter())
                                          : plainName ? plainName()
                                                      : QStringLiteral("1"));
                     // Runs once control is back in the event loop, after the chip row was shown
                     // or hidden. Cached layout sizes are dropped first, then the dialog grows if
                     // its minimum height no longer fits; it is not shrunk. With the dialog as
                     // context, the call is dropped if the dialog is gone by then.
                     QTimer::singleShot(0, dlg, [dlg] {
                       for (QLayout* l : dlg->findChildren<QLayout*>()) l->invalidate();
                       if (QLayout* own = dlg->layout()) {
                         own->invalidate();
                         own->activate();
                         if (own->minimumSize().height() > dlg->height())
                           dlg->resize(dlg->width(), own->minimumSize().height());
                       }
                     });
                   });
  for (QPushButton* b : {ui.chipP, ui.chipV, ui.chipM})
    QObject::connect(b, &QPushButton::toggled, &dialog, [ui, nameForLetter](bool on) {
      // A change of chip fires twice, once for the chip going off and once for the one going on;
      // only the latter counts. In normal mode the letter has no part in the name, so the field is
      // left alone.
      if (on && ui.codeMode()) ui.nameEdit->setText(nameForLetter(ui.letter()));
    });

  // A hyphen anywhere in the initial name selects the code mode. "ABC-M-12" also checks the M
  // chip; a name without the letter part, such as "A-12", leaves V checked.
  if (!initialName.isEmpty() && initialName.contains(QLatin1Char('-'))) {
    ui.incraButton->setChecked(true);
    // Wants the letter between two hyphens with nothing but digits after it; lower case is
    // accepted and raised below.
    static const QRegularExpression letterRe(QStringLiteral("-([PVMpvm])-\\d+$"));
    const QRegularExpressionMatch m = letterRe.match(initialName.trimmed());
    if (m.hasMatch()) {
      const QChar c = m.captured(1).toUpper().at(0);
      (c == QLatin1Char('P')   ? ui.chipP
       : c == QLatin1Char('M') ? ui.chipM
                               : ui.chipV)
          ->setChecked(true);
    }
  } else {
    ui.normalButton->setChecked(true);
  }
  ui.chipRow->setVisible(ui.codeMode());
  // Checking the mode and the chip above ran handlers that overwrote the field with generated
  // names, so the given name is put back last.
  ui.nameEdit->setText(initialName);
  // Called directly because setText sends no textChanged when the text is already the same, as in
  // normal mode.
  updatePreview();

  // Card 2: the size in the drawing.
  QLayout* header2 = nullptr;
  QVBoxLayout* second =
      pointDialogCard(layout, 2, QStringLiteral("Tamanho no desenho"), nullptr, &header2);
  ui.restoreButton = new QPushButton(QStringLiteral("Restaurar padrão"));
  ui.restoreButton->setObjectName(QStringLiteral("ptLink"));
  ui.restoreButton->setCursor(Qt::PointingHandCursor);
  header2->addWidget(ui.restoreButton);
  ui.scaleCombo = new QComboBox;
  ui.scaleCombo->setEditable(true);
  // Typed scales stay as typed: the list's completion would turn "1:5" into 1:500.
  ui.scaleCombo->setCompleter(nullptr);
  ui.scaleCombo->setObjectName(QStringLiteral("ptEscala"));
  ui.scaleCombo->setMinimumHeight(32);
  ui.scaleCombo->addItems({QStringLiteral("1:500"), QStringLiteral("1:1000"),
                           QStringLiteral("1:2000"), QStringLiteral("1:2500"),
                           QStringLiteral("1:4000"), QStringLiteral("1:5000"),
                           QStringLiteral("1:7500"), QStringLiteral("1:10000")});
  // Set before the scale handler is connected, so the sizes below start from the exact scale and
  // not from the rounded text.
  ui.scaleCombo->setCurrentText(scaleText(scale));
  // The point takes 1 mm and the text 2 mm on paper: at 1:2000 that is 2 m and 4 m in the drawing.
  ui.pointSizeSpin = spin(0.001, 100000, 3, scale * 0.001, QStringLiteral(" m"), "ptTamPonto");
  ui.textSizeSpin = spin(0.001, 100000, 3, scale * 0.002, QStringLiteral(" m"), "ptTamTexto");
  ui.offsetSpin = spin(0, 1000, 3, 0, QStringLiteral(" m"), "ptAfastamento");
  ui.rotationSpin = spin(-360, 360, 1, 90, QStringLiteral("°"), "ptRotacao");
  auto* sizes = new QHBoxLayout;
  sizes->setSpacing(8);
  sizes->addWidget(labelled(QStringLiteral("Escala"), ui.scaleCombo), 1);
  sizes->addWidget(labelled(QStringLiteral("Ponto"), ui.pointSizeSpin), 1);
  sizes->addWidget(labelled(QStringLiteral("Texto"), ui.textSizeSpin), 1);
  auto* placing = new QHBoxLayout;
  placing->setSpacing(8);
  placing->addWidget(labelled(QStringLiteral("Afastamento"), ui.offsetSpin), 1);
  placing->addWidget(labelled(QStringLiteral("Rotação do texto"), ui.rotationSpin), 1);
  second->addLayout(sizes);
  second->addLayout(placing);
  // Choosing or typing a scale overwrites both sizes, including ones edited by hand; offset and
  // rotation stay.
  QObject::connect(ui.scaleCombo, &QComboBox::currentTextChanged, &dialog,
                   [ui](const QString& text) {
                     const double v = denominadorDaEscalaTexto(text);
                     // Written as a negation so that NaN is turned away along with zero and
                     // negatives; the sizes then keep their last values while a scale is half
                     // typed.
                     if (!(v > 0)) return;
                     ui.pointSizeSpin->setValue(v * 0.001);
                     ui.textSizeSpin->setValue(v * 0.002);
                   });
  QObject::connect(
      ui.restoreButton, &QPushButton::clicked, &dialog,
      [ui, scale, defaultPointSize, defaultTextSize] {
        {
          // Holds back the combo's signal, so the handler above does not first write sizes taken
          // from the rounded scale text.
          const QSignalBlocker block(ui.scaleCombo);
          ui.scaleCombo->setCurrentText(scaleText(scale));
        }
        // A default of zero or less means there is none, and the size then follows the scale the
        // dialog was opened with.
        ui.pointSizeSpin->setValue(defaultPointSize > 0 ? defaultPointSize : scale * 0.001);
        ui.textSizeSpin->setValue(defaultTextSize > 0 ? defaultTextSize : scale * 0.002);
        ui.offsetSpin->setValue(0);
        ui.rotationSpin->setValue(90);
      });

  // Card 3: the position of the name.
  QVBoxLayout* third = pointDialogCard(layout, 3, QStringLiteral("Posição do nome"));
  auto* row = new QHBoxLayout;
  row->setSpacing(18);
  ui.directionGrid = new QWidget;
  auto* grid = new QGridLayout(ui.directionGrid);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(4);
  for (const Direction& d : kDirections) {
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("ptDir"));
    b->setText(QString::fromUtf8(d.arrow));
    b->setToolTip(QString::fromUtf8(d.name) +
                  QStringLiteral(" — clique para pôr o nome ou a cota aqui"));
    // A plain click opens the menu at once; the button has no action of its own.
    b->setPopupMode(QToolButton::InstantPopup);
    grid->addWidget(b, d.row, d.column);
    // Appended in the order of kDirections, which ties list index i to bit i of the masks.
    ui.directionButtons.append(b);
  }
  auto* target = new QLabel(QStringLiteral("⊕"));
  target->setObjectName(QStringLiteral("ptTarget"));
  target->setAlignment(Qt::AlignCenter);
  grid->addWidget(target, 1, 1);
  row->addWidget(ui.directionGrid, 0, Qt::AlignTop);
  auto* options = new QVBoxLayout;
  options->setSpacing(6);
  // The switch exists in the automatic dialog only, so autoPositionSwitch stays null in the other
  // one and must be tested before use.
  if (automatic) {
    ui.autoPositionSwitch = pointDialogSwitch(QStringLiteral("Automática"));
    ui.autoPositionSwitch->setObjectName(QStringLiteral("pontuacaoPosicaoInteligente"));
    ui.autoPositionSwitch->setChecked(true);
    ui.autoPositionSwitch->setToolTip(QStringLiteral(
        "Posicionamento automático dos rótulos: externos ao perímetro e sem sobreposição.\n"
        "Rótulos a Norte/Sul com rotação 0°; a Leste/Oeste, 90°."));
    options->addWidget(ui.autoPositionSwitch);
  }
  ui.showNameSwitch = pointDialogSwitch(QStringLiteral("Mostrar nome"));
  // The two switches start in step with the masks: the name is shown at north, the elevation has
  // no place yet.
  ui.showNameSwitch->setChecked(true);
  ui.showElevationSwitch = pointDialogSwitch(QStringLiteral("Mostrar cota Z"));
  options->addWidget(ui.showNameSwitch);
  options->addWidget(ui.showElevationSwitch);
  if (!automatic) {
    auto* hint =
        new QLabel(QStringLiteral("Clique numa seta para escolher onde\nficam o nome e a cota."));
    hint->setObjectName(QStringLiteral("ptHint"));
    options->addWidget(hint);
  }
  options->addStretch();
  row->addLayout(options, 1);
  third->addLayout(row);

  for (int i = 0; i < ui.directionButtons.size(); ++i) {
    QToolButton* b = ui.directionButtons[i];
    auto* menu = new QMenu(b);
    // Bit of this arrow: the fifth button, Leste, has index 4 and so 16.
    const int bit = 1 << i;
    // Assigns the mask instead of adding to it, so the name leaves its former arrow; the elevation
    // entry below does likewise.
    QObject::connect(menu->addAction(QStringLiteral("Nome aqui")), &QAction::triggered, &dialog,
                     [ui, bit] {
                       *ui.nameMask = bit;
                       ui.showNameSwitch->setChecked(true);
                       refreshAssignments(ui);
                     });
    QObject::connect(menu->addAction(QStringLiteral("Cota aqui")), &QAction::triggered, &dialog,
                     [ui, bit] {
                       *ui.elevationMask = bit;
                       ui.showElevationSwitch->setChecked(true);
                       refreshAssignments(ui);
                     });
    menu->addSeparator();
    // Clears this arrow for both texts. A text left with no arrow is also switched off: with the
    // name at north (2), clearing Norte gives 0 and unchecks "Mostrar nome", while clearing Sul
    // leaves 2 and the switch as it is.
    QObject::connect(menu->addAction(QStringLiteral("Limpar")), &QAction::triggered, &dialog,
                     [ui, bit] {
                       *ui.nameMask &= ~bit;
                       *ui.elevationMask &= ~bit;
                       if (*ui.nameMask == 0) ui.showNameSwitch->setChecked(false);
                       if (*ui.elevationMask == 0) ui.showElevationSwitch->setChecked(false);
                       refreshAssignments(ui);
                     });
    b->setMenu(menu);
  }
  refreshAssignments(ui);

  if (automatic) {
    // While placing is automatic, the arrows and the rotation are chosen per point, so both are
    // locked here; their values are kept for when the switch goes off.
    const auto applyAuto = [ui](bool on) {
      for (QToolButton* b : ui.directionButtons) b->setEnabled(!on);
      ui.rotationSpin->setEnabled(!on);
      ui.rotationSpin->setToolTip(on ? kRotationTip : QString());
    };
    QObject::connect(ui.autoPositionSwitch, &QCheckBox::toggled, &dialog, applyAuto);
    // The switch was checked before this connection existed, so the initial state is applied by
    // hand.
    applyAuto(true);
  }

  // Footer: placed by the caller below the content.
  // Made inside the dialog, so that the go button below becomes the dialog's own default:
  // a default set on a button without a dialog is forgotten, and Enter then presses whichever
  // button had the focus first (the mode toggle).
  ui.footer = new QWidget(&dialog);
  ui.footer->setObjectName(QStringLiteral("ptFooter"));
  ui.footer->setAttribute(Qt::WA_StyledBackground, true);
  auto* foot = new QHBoxLayout(ui.footer);
  foot->setContentsMargins(14, 9, 14, 9);
  foot->setSpacing(10);
  ui.summaryLabel = new QLabel;
  ui.summaryLabel->setObjectName(QStringLiteral("ptSummary"));
  ui.cancelButton = new QPushButton(QStringLiteral("Cancelar"));
  ui.cancelButton->setObjectName(QStringLiteral("ptCancel"));
  ui.goButton = new QPushButton(automatic ? QStringLiteral("Gerar pontos")
                                          : QStringLiteral("Começar a pontuar"));
  ui.goButton->setObjectName(QStringLiteral("ptGo"));
  // Starts empty; its stretch pushes the two buttons to the right end.
  foot->addWidget(ui.summaryLabel, 1);
  foot->addWidget(ui.cancelButton);
  foot->addWidget(ui.goButton);
  ui.goButton->setDefault(true);
  // Only Cancel is wired here. The action of goButton is left to the caller.
  QObject::connect(ui.cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
  return ui;
}
