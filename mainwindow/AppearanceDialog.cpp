// The appearance dialog's boxes, swatches and defaults.
#include "mainwindow/AppearanceDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/AppInfo.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/IconSet.h"

namespace {

// One preset colour. The text is "#rrggbb", and the part after the "#" also ends the button's
// object name: "#44c767" gives "appearanceSnap_44c767".
struct Swatch {
  const char* color;
  const char* name;
};

// The default must stay first: addSelectionBox keeps the first button as the one a reset checks,
// while resetToDefaults sets the same "#1683c5" by hand. A new default means changing both places.
constexpr Swatch kSelectionSwatches[] = {{"#1683c5", "Azul (padrão)"}, {"#00b4d8", "Ciano"},
                                         {"#2ecc71", "Verde"},         {"#f2c94c", "Amarelo"},
                                         {"#ff8c00", "Laranja"},       {"#e5484d", "Vermelho"},
                                         {"#d63bd6", "Magenta"},       {"#8b5cf6", "Roxo"}};
// Shared by the two marker boxes, whose defaults differ, so the default is not marked in the names
// here: addMarkerBox adds that to the tooltip. Both fallback colours must stay in this table, or a
// reset finds no button to check.
constexpr Swatch kMarkerSwatches[] = {
    {"#44c767", "Verde"}, {"#ff9f0a", "Laranja"},  {"#ffd60a", "Amarelo"}, {"#00e5ff", "Ciano"},
    {"#1e90ff", "Azul"},  {"#ff3b30", "Vermelho"}, {"#ff00ff", "Magenta"}, {"#ffffff", "Branco"}};

// Makes a checkable button that the parent owns. That only one of a row is checked comes from the
// exclusive QButtonGroup the caller adds it to, not from the button.
QToolButton* swatchButton(QWidget* parent, const QString& objectName, const QString& tip,
                          const QPixmap& pm) {
  auto* b = new QToolButton(parent);
  b->setObjectName(objectName);
  b->setCheckable(true);
  b->setToolTip(tip);
  b->setFixedSize(32, 32);
  b->setCursor(Qt::PointingHandCursor);
  b->setIconSize(QSize(22, 22));
  b->setIcon(QIcon(pm));
  return b;
}

// The selection row uses the filled shape; the marker rows use the outline.
QPixmap swatchPixmap(const QColor& color, bool filled) {
  // Drawn in device pixels, then marked as a double-density picture (a 24-pixel icon).
  QPixmap pm(48, 48);
  // A new QPixmap has undefined content, so the area around the shape must be cleared first.
  pm.fill(Qt::transparent);
  {
    // The painter lives only in this block, so it has let go of the pixmap before the ratio is set
    // and the pixmap is returned.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (filled) {
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawRoundedRect(QRectF(4, 4, 40, 40), 7, 7);
    } else {
      p.setPen(QPen(color, 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      p.setBrush(Qt::NoBrush);
      // The pen is centred on the edge, so the 5-pixel outline spans 7.5 to 40.5 of the 48 pixels
      // and is not clipped.
      p.drawRect(QRectF(10, 10, 28, 28));
    }
  }
  // Set after the painting: with a ratio of 2 in force earlier, the painter would count in logical
  // units and coordinates up to 44 would run past the 24-unit picture.
  pm.setDevicePixelRatio(2);
  return pm;
}

}  // namespace

AppearanceDialog::AppearanceDialog(bool darkTheme, QWidget* parent) : QDialog(parent) {
  const CadCanvas::ViewAppearance current = CadCanvas::viewAppearance();
  // Copied before any box is built, because the swatch rows compare against these members to
  // choose the button that starts checked.
  selection_ = current.selectionHighlightColor;
  snap_ = current.snapColor;
  wideSnap_ = current.wideSnapColor;

  setObjectName(QStringLiteral("appearanceDialog"));
  setWindowTitle(QStringLiteral("Aparência — ") + AppInfo::nomeVersao());
  setModal(true);
  setMinimumWidth(420);
  setStyleSheet(
      MrvdMsg::cardStyleSheet(darkTheme) +
      QStringLiteral(
          "QToolButton{border:1px solid #3a4552;border-radius:4px;background:transparent;} "
          "QToolButton:checked{border:2px solid #f4f6f8;} QGroupBox{font-weight:600;}") +
      (darkTheme ? QStringLiteral("QGroupBox,QGroupBox::title,QRadioButton{color:#e7edf3;}")
                 : QStringLiteral("QGroupBox,QGroupBox::title,QRadioButton{color:#202225;}")));
  auto* main = new QVBoxLayout(this);
  MrvdMsg::applyCardMargins(main);
  main->setSpacing(12);

  // The order of these calls is the order of the boxes from top to bottom.
  addThemeBox(main, darkTheme);
  addBackgroundBox(main, current.whiteBackground);
  addSelectionBox(main);
  // The box keeps the address of snap_ in its click handlers, which run long after this
  // constructor, so the holder must be a member and not a local such as current.
  addMarkerBox(main, QStringLiteral("Quadrado da Aderência (F3)"), QStringLiteral("appearanceSnap"),
               &snap_, QColor(QStringLiteral("#44c767")));
  addMarkerBox(main, QStringLiteral("Quadrado da Aderência Ampla (F4)"),
               QStringLiteral("appearanceWideSnap"), &wideSnap_, QColor(QStringLiteral("#ff9f0a")));
  addCrosshairBox(main, current.crosshairSize);
  addIconBox(main, darkTheme);
  addButtons(main);
}

bool AppearanceDialog::darkChosen() const {
  return dark_->isChecked();
}

bool AppearanceDialog::whiteBackground() const {
  return white_->isChecked();
}

int AppearanceDialog::crosshairSize() const {
  // Reads the number stored with the item, not its label: "Grande" gives 100.
  return crosshair_->currentData(Qt::UserRole).toInt();
}

QString AppearanceDialog::crosshairName() const {
  // The label as shown, so the default comes back as "Média (padrão)".
  return crosshair_->currentText();
}

bool AppearanceDialog::colouredIcons() const {
  return coloured_->isChecked();
}

void AppearanceDialog::addThemeBox(QVBoxLayout* main, bool darkTheme) {
  auto* themeBox = new QGroupBox(QStringLiteral("Tema da interface"), this);
  auto* themeRow = new QHBoxLayout(themeBox);
  dark_ = new QRadioButton(QStringLiteral("DARK — escuro"), themeBox);
  dark_->setObjectName(QStringLiteral("appearanceDark"));
  // Needs no member: radio buttons with the same parent exclude each other, so dark_ alone tells
  // the choice.
  auto* classic = new QRadioButton(QStringLiteral("CLASSIC — cinza claro"), themeBox);
  classic->setObjectName(QStringLiteral("appearanceClassic"));
  (darkTheme ? dark_ : classic)->setChecked(true);
  themeRow->addWidget(dark_);
  themeRow->addWidget(classic);
  themeRow->addStretch();
  main->addWidget(themeBox);
}

void AppearanceDialog::addBackgroundBox(QVBoxLayout* main, bool white) {
  auto* bgBox = new QGroupBox(QStringLiteral("Fundo do desenho"), this);
  auto* bgColumn = new QVBoxLayout(bgBox);
  auto* bgRow = new QHBoxLayout;
  // Kept as a member for resetToDefaults, which has to check this button to turn white_ off; the
  // checked radio button of a group cannot simply be unchecked.
  black_ = new QRadioButton(QStringLiteral("Preto"), bgBox);
  black_->setObjectName(QStringLiteral("appearanceBgBlack"));
  white_ = new QRadioButton(QStringLiteral("Branco"), bgBox);
  white_->setObjectName(QStringLiteral("appearanceBgWhite"));
  (white ? white_ : black_)->setChecked(true);
  bgRow->addWidget(black_);
  bgRow->addWidget(white_);
  bgRow->addStretch();
  bgColumn->addLayout(bgRow);
  auto* note =
      new QLabel(QStringLiteral("Com o fundo branco, textos e objetos brancos/cinza-claros "
                                "aparecem em preto (como na impressão)."),
                 bgBox);
  note->setObjectName(QStringLiteral("mrvdBody"));
  note->setWordWrap(true);
  bgColumn->addWidget(note);
  main->addWidget(bgBox);
}

void AppearanceDialog::addSelectionBox(QVBoxLayout* main) {
  auto* selBox = new QGroupBox(QStringLiteral("Cor da seleção"), this);
  auto* selRow = new QHBoxLayout(selBox);
  selRow->setSpacing(6);
  auto* selGroup = new QButtonGroup(selBox);
  selGroup->setExclusive(true);
  for (const Swatch& s : kSelectionSwatches) {
    const QColor color(QLatin1String(s.color));
    QToolButton* b =
        swatchButton(selBox, QStringLiteral("appearanceSel_") + QLatin1String(s.color + 1),
                     QString::fromUtf8(s.name), swatchPixmap(color, true));
    // Runs for the first swatch only and remembers its button for resetToDefaults.
    if (!selectionDefault_) selectionDefault_ = b;
    selGroup->addButton(b);
    // A stored colour outside the table checks no button and stays in selection_, so applying
    // without a click on a swatch hands it back unchanged.
    if (color == selection_) b->setChecked(true);
    // Listens to clicked, which setChecked does not emit. Code that checks a swatch must therefore
    // set the colour itself, as resetToDefaults does.
    connect(b, &QToolButton::clicked, this, [this, color] { selection_ = color; });
    selRow->addWidget(b);
  }
  selRow->addStretch();
  main->addWidget(selBox);
}

// Builds one row of outlined swatches that edits the colour behind holder. The same code serves
// both snap markers; groupName prefixes the object names of the buttons, which keeps the two rows
// apart and lets resetToDefaults find the default of each.
void AppearanceDialog::addMarkerBox(QVBoxLayout* main, const QString& title,
                                    const QString& groupName, QColor* holder,
                                    const QColor& fallback) {
  auto* box = new QGroupBox(title, this);
  auto* row = new QHBoxLayout(box);
  row->setSpacing(6);
  auto* group = new QButtonGroup(box);
  group->setObjectName(groupName);
  group->setExclusive(true);
  // Collected so that resetToDefaults can reach the buttons of both rows.
  markerGroups_ << group;
  bool matched = false;
  for (const Swatch& s : kMarkerSwatches) {
    const QColor color(QLatin1String(s.color));
    QString tip = QString::fromUtf8(s.name);
    if (color == fallback) tip += QStringLiteral(" (padrão)");
    QToolButton* b = swatchButton(box, groupName + QLatin1Char('_') + QLatin1String(s.color + 1),
                                  tip, swatchPixmap(color, false));
    group->addButton(b);
    if (color == *holder) {
      b->setChecked(true);
      matched = true;
    }
    connect(b, &QToolButton::clicked, this, [holder, color] { *holder = color; });
    row->addWidget(b);
  }
  // Unlike the selection colour, a marker colour outside the table is not kept: it gives way to
  // the fallback as soon as the dialog is built, even if no swatch is clicked.
  if (!matched) *holder = fallback;
  row->addStretch();
  main->addWidget(box);
}

void AppearanceDialog::addCrosshairBox(QVBoxLayout* main, int size) {
  auto* crossBox = new QGroupBox(QStringLiteral("Tamanho da mira do cursor"), this);
  auto* crossRow = new QHBoxLayout(crossBox);
  crosshair_ = new QComboBox(crossBox);
  crosshair_->setObjectName(QStringLiteral("appearanceCrosshair"));
  crosshair_->addItem(QStringLiteral("Pequena"), 25);
  crosshair_->addItem(QStringLiteral("Média (padrão)"), 50);
  crosshair_->addItem(QStringLiteral("Grande"), 100);
  crosshair_->addItem(QStringLiteral("Tela inteira"), 4000);
  // A size of 100 gives index 2. One that is not listed, such as 60, gives -1 and falls to index
  // 1, the default of 50. Inserting an item before it would shift that index, here and in
  // resetToDefaults.
  const int crossIndex = crosshair_->findData(size, Qt::UserRole);
  crosshair_->setCurrentIndex(crossIndex >= 0 ? crossIndex : 1);
  crossRow->addWidget(crosshair_);
  crossRow->addStretch();
  main->addWidget(crossBox);
}

void AppearanceDialog::addIconBox(QVBoxLayout* main, bool darkTheme) {
  auto* iconBox = new QGroupBox(QStringLiteral("Ícones"), this);
  auto* iconColumn = new QVBoxLayout(iconBox);
  iconColumn->setSpacing(4);
  const QColor iconColor(darkTheme ? QStringLiteral("#aab3bc") : QStringLiteral("#454b52"));
  // The preview style is switched through the global gIconColors, so the value in force is saved
  // here and put back after each row. The dialog leaves the setting as it found it.
  const bool styleBefore = gIconColors;
  const auto previewRow = [&](const QString& text, const QString& objectName, bool coloured) {
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    auto* radio = new QRadioButton(text, iconBox);
    radio->setObjectName(objectName);
    radio->setMinimumWidth(150);
    row->addWidget(radio);
    gIconColors = coloured;
    for (const char* name : {"save", "zoom", "pl", "importsigef", "table", "dxfimport", "road"}) {
      auto* l = new QLabel(iconBox);
      // The picture is taken while the row's style is in force; the label holds a finished pixmap,
      // so restoring the global does not alter it.
      l->setPixmap(icon(QLatin1String(name), iconColor).pixmap(20, 20));
      row->addWidget(l);
    }
    // Restoring here, and not only at the end, also lets the check after both rows see the user's
    // style instead of that of the last preview.
    gIconColors = styleBefore;
    row->addStretch();
    iconColumn->addLayout(row);
    // Both radio buttons have iconBox as parent, so they exclude each other although they sit in
    // separate row layouts.
    return radio;
  };
  coloured_ = previewRow(QStringLiteral("Coloridos"), QStringLiteral("appearanceIconsColor"), true);
  QRadioButton* mono =
      previewRow(QStringLiteral("Monocromáticos"), QStringLiteral("appearanceIconsMono"), false);
  (gIconColors ? coloured_ : mono)->setChecked(true);
  main->addWidget(iconBox);
}

void AppearanceDialog::addButtons(QVBoxLayout* main) {
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  auto* reset = new QPushButton(QStringLiteral("Restaurar padrão"), this);
  reset->setObjectName(QStringLiteral("appearanceReset"));
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  auto* apply = new QPushButton(QStringLiteral("Aplicar"), this);
  apply->setObjectName(QStringLiteral("primaryButton"));
  // Makes Enter apply the choices.
  apply->setDefault(true);
  for (QPushButton* b : {reset, cancel, apply}) {
    b->setMinimumWidth(84);
    b->setCursor(Qt::PointingHandCursor);
  }
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(apply);
  main->addLayout(buttons);
  // Cancel and apply only end the dialog with a different result; neither undoes nor stores a
  // choice, so the caller must look at the result before reading the colours.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(apply, &QPushButton::clicked, this, &QDialog::accept);
  // A reset leaves the dialog open, and its values count only once they are applied.
  connect(reset, &QPushButton::clicked, this, [this] { resetToDefaults(); });
}

// Puts widgets and colour members back together: checking a swatch from code runs no click
// handler, so each colour is assigned beside its button. The theme, background, crosshair and icon
// style are read from the widgets and need no more than the check.
void AppearanceDialog::resetToDefaults() {
  dark_->setChecked(true);
  black_->setChecked(true);
  selection_ = QColor(QStringLiteral("#1683c5"));
  selectionDefault_->setChecked(true);
  crosshair_->setCurrentIndex(1);
  coloured_->setChecked(true);
  snap_ = QColor(QStringLiteral("#44c767"));
  wideSnap_ = QColor(QStringLiteral("#ff9f0a"));
  // The names carry the row's prefix, so each group has one match among the two names. Qt ignores
  // the attempt to uncheck the checked button of an exclusive group; the former choice goes off
  // when the default is checked, whichever of the two comes first in the loop.
  for (QButtonGroup* g : markerGroups_)
    for (QAbstractButton* b : g->buttons())
      b->setChecked(b->objectName() == QLatin1String("appearanceSnap_44c767") ||
                    b->objectName() == QLatin1String("appearanceWideSnap_ff9f0a"));
}
