// The appearance dialog: theme, drawing background, selection and snap-marker colours,
// crosshair size and icon style. Nothing applies until "Aplicar"; then the seven keys are
// stored and the choices applied to this run even when the settings file cannot be written.
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "base/AppInfo.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"

namespace {

struct Swatch {
  const char* color;
  const char* name;
};

constexpr Swatch kSelectionSwatches[] = {{"#1683c5", "Azul (padrão)"}, {"#00b4d8", "Ciano"},
                                         {"#2ecc71", "Verde"},         {"#f2c94c", "Amarelo"},
                                         {"#ff8c00", "Laranja"},       {"#e5484d", "Vermelho"},
                                         {"#d63bd6", "Magenta"},       {"#8b5cf6", "Roxo"}};
constexpr Swatch kMarkerSwatches[] = {
    {"#44c767", "Verde"}, {"#ff9f0a", "Laranja"},  {"#ffd60a", "Amarelo"}, {"#00e5ff", "Ciano"},
    {"#1e90ff", "Azul"},  {"#ff3b30", "Vermelho"}, {"#ff00ff", "Magenta"}, {"#ffffff", "Branco"}};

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

QPixmap swatchPixmap(const QColor& color, bool filled) {
  // Drawn in device pixels, then marked as a double-density picture (a 24-pixel icon).
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (filled) {
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawRoundedRect(QRectF(4, 4, 40, 40), 7, 7);
    } else {
      p.setPen(QPen(color, 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(10, 10, 28, 28));
    }
  }
  pm.setDevicePixelRatio(2);
  return pm;
}

}  // namespace

void MainWindow::openAppearanceDialog() {
  CadCanvas::ViewAppearance current = CadCanvas::viewAppearance();
  auto selection = std::make_shared<QColor>(current.selectionHighlightColor);
  auto snap = std::make_shared<QColor>(current.snapColor);
  auto wideSnap = std::make_shared<QColor>(current.wideSnapColor);

  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("appearanceDialog"));
  dialog.setWindowTitle(QStringLiteral("Aparência — ") + AppInfo::nomeVersao());
  dialog.setModal(true);
  dialog.setMinimumWidth(420);
  dialog.setStyleSheet(
      MrvdMsg::cardStyleSheet(darkTheme) +
      QStringLiteral(
          "QToolButton{border:1px solid #3a4552;border-radius:4px;background:transparent;} "
          "QToolButton:checked{border:2px solid #f4f6f8;} QGroupBox{font-weight:600;}") +
      (darkTheme ? QStringLiteral("QGroupBox,QGroupBox::title,QRadioButton{color:#e7edf3;}")
                 : QStringLiteral("QGroupBox,QGroupBox::title,QRadioButton{color:#202225;}")));
  auto* main = new QVBoxLayout(&dialog);
  MrvdMsg::applyCardMargins(main);
  main->setSpacing(12);

  auto* themeBox = new QGroupBox(QStringLiteral("Tema da interface"), &dialog);
  auto* themeRow = new QHBoxLayout(themeBox);
  auto* dark = new QRadioButton(QStringLiteral("DARK — escuro"), themeBox);
  dark->setObjectName(QStringLiteral("appearanceDark"));
  auto* classic = new QRadioButton(QStringLiteral("CLASSIC — cinza claro"), themeBox);
  classic->setObjectName(QStringLiteral("appearanceClassic"));
  (darkTheme ? dark : classic)->setChecked(true);
  themeRow->addWidget(dark);
  themeRow->addWidget(classic);
  themeRow->addStretch();
  main->addWidget(themeBox);

  auto* bgBox = new QGroupBox(QStringLiteral("Fundo do desenho"), &dialog);
  auto* bgColumn = new QVBoxLayout(bgBox);
  auto* bgRow = new QHBoxLayout;
  auto* black = new QRadioButton(QStringLiteral("Preto"), bgBox);
  black->setObjectName(QStringLiteral("appearanceBgBlack"));
  auto* white = new QRadioButton(QStringLiteral("Branco"), bgBox);
  white->setObjectName(QStringLiteral("appearanceBgWhite"));
  (current.whiteBackground ? white : black)->setChecked(true);
  bgRow->addWidget(black);
  bgRow->addWidget(white);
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

  auto* selBox = new QGroupBox(QStringLiteral("Cor da seleção"), &dialog);
  auto* selRow = new QHBoxLayout(selBox);
  selRow->setSpacing(6);
  auto* selGroup = new QButtonGroup(selBox);
  selGroup->setExclusive(true);
  QToolButton* selDefault = nullptr;
  for (const Swatch& s : kSelectionSwatches) {
    const QColor color(QLatin1String(s.color));
    QToolButton* b =
        swatchButton(selBox, QStringLiteral("appearanceSel_") + QLatin1String(s.color + 1),
                     QString::fromUtf8(s.name), swatchPixmap(color, true));
    if (!selDefault) selDefault = b;
    selGroup->addButton(b);
    if (color == *selection) b->setChecked(true);
    connect(b, &QToolButton::clicked, &dialog, [selection, color] { *selection = color; });
    selRow->addWidget(b);
  }
  selRow->addStretch();
  main->addWidget(selBox);

  QList<QButtonGroup*> markerGroups;
  const auto markerRow = [&](const QString& title, const QString& groupName,
                             std::shared_ptr<QColor> holder, const QColor& fallback) {
    auto* box = new QGroupBox(title, &dialog);
    auto* row = new QHBoxLayout(box);
    row->setSpacing(6);
    auto* group = new QButtonGroup(box);
    group->setObjectName(groupName);
    group->setExclusive(true);
    markerGroups << group;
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
      connect(b, &QToolButton::clicked, &dialog, [holder, color] { *holder = color; });
      row->addWidget(b);
    }
    if (!matched) *holder = fallback;
    row->addStretch();
    main->addWidget(box);
  };
  markerRow(QStringLiteral("Quadrado da Aderência (F3)"), QStringLiteral("appearanceSnap"), snap,
            QColor(QStringLiteral("#44c767")));
  markerRow(QStringLiteral("Quadrado da Aderência Ampla (F4)"),
            QStringLiteral("appearanceWideSnap"), wideSnap, QColor(QStringLiteral("#ff9f0a")));

  auto* crossBox = new QGroupBox(QStringLiteral("Tamanho da mira do cursor"), &dialog);
  auto* crossRow = new QHBoxLayout(crossBox);
  auto* crosshair = new QComboBox(crossBox);
  crosshair->setObjectName(QStringLiteral("appearanceCrosshair"));
  crosshair->addItem(QStringLiteral("Pequena"), 25);
  crosshair->addItem(QStringLiteral("Média (padrão)"), 50);
  crosshair->addItem(QStringLiteral("Grande"), 100);
  crosshair->addItem(QStringLiteral("Tela inteira"), 4000);
  const int crossIndex = crosshair->findData(current.crosshairSize, Qt::UserRole);
  crosshair->setCurrentIndex(crossIndex >= 0 ? crossIndex : 1);
  crossRow->addWidget(crosshair);
  crossRow->addStretch();
  main->addWidget(crossBox);

  auto* iconBox = new QGroupBox(QStringLiteral("Ícones"), &dialog);
  auto* iconColumn = new QVBoxLayout(iconBox);
  iconColumn->setSpacing(4);
  const QColor iconColor(darkTheme ? QStringLiteral("#aab3bc") : QStringLiteral("#454b52"));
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
      l->setPixmap(icon(QLatin1String(name), iconColor).pixmap(20, 20));
      row->addWidget(l);
    }
    gIconColors = styleBefore;
    row->addStretch();
    iconColumn->addLayout(row);
    return radio;
  };
  QRadioButton* coloured =
      previewRow(QStringLiteral("Coloridos"), QStringLiteral("appearanceIconsColor"), true);
  QRadioButton* mono =
      previewRow(QStringLiteral("Monocromáticos"), QStringLiteral("appearanceIconsMono"), false);
  (gIconColors ? coloured : mono)->setChecked(true);
  main->addWidget(iconBox);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  auto* reset = new QPushButton(QStringLiteral("Restaurar padrão"), &dialog);
  reset->setObjectName(QStringLiteral("appearanceReset"));
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), &dialog);
  auto* apply = new QPushButton(QStringLiteral("Aplicar"), &dialog);
  apply->setObjectName(QStringLiteral("primaryButton"));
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
  connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  connect(apply, &QPushButton::clicked, &dialog, &QDialog::accept);
  connect(reset, &QPushButton::clicked, &dialog, [=] {
    dark->setChecked(true);
    black->setChecked(true);
    *selection = QColor(QStringLiteral("#1683c5"));
    selDefault->setChecked(true);
    crosshair->setCurrentIndex(1);
    coloured->setChecked(true);
    *snap = QColor(QStringLiteral("#44c767"));
    *wideSnap = QColor(QStringLiteral("#ff9f0a"));
    for (QButtonGroup* g : markerGroups)
      for (QAbstractButton* b : g->buttons())
        b->setChecked(b->objectName() == QLatin1String("appearanceSnap_44c767") ||
                      b->objectName() == QLatin1String("appearanceWideSnap_ff9f0a"));
  });

  if (execOverCanvas(dialog) == QDialog::Accepted) {
    const bool newDark = dark->isChecked();
    CadCanvas::ViewAppearance next;
    next.whiteBackground = white->isChecked();
    next.selectionHighlightColor = *selection;
    next.snapColor = *snap;
    next.wideSnapColor = *wideSnap;
    next.crosshairSize = crosshair->currentData(Qt::UserRole).toInt();
    const bool colouredIcons = coloured->isChecked();

    QSettings& s = *MrvdFile::settings();
    const QList<QPair<QString, QVariant>> keys{
        {QStringLiteral("Aparencia/corAderencia"), next.snapColor.name()},
        {QStringLiteral("Aparencia/corAderenciaAmpla"), next.wideSnapColor.name()},
        {QStringLiteral("Aparencia/tema"),
         newDark ? QStringLiteral("dark") : QStringLiteral("classic")},
        {QStringLiteral("Aparencia/fundo"),
         next.whiteBackground ? QStringLiteral("branco") : QStringLiteral("preto")},
        {QStringLiteral("Aparencia/corSelecao"), next.selectionHighlightColor.name()},
        {QStringLiteral("Aparencia/mira"), next.crosshairSize},
        {QStringLiteral("Aparencia/icones"),
         colouredIcons ? QStringLiteral("coloridos") : QStringLiteral("monocromaticos")}};
    // QSettings keeps its first error for good: a new error is one that was not there
    // before, and a file that is not there after the write failed too.
    const bool errorBefore = s.status() != QSettings::NoError;
    for (const auto& [key, value] : keys) s.setValue(key, value);
    s.sync();
    const bool stored =
        (errorBefore || s.status() == QSettings::NoError) && QFileInfo(s.fileName()).isFile();
    // The choices still hold for this run; the user learns they will not come back.
    if (!stored)
      appendCommand(
          QStringLiteral(
              "Aparência — não foi possível gravar as preferências em %1; valem só até fechar o "
              "programa")
              .arg(s.fileName()));

    if (newDark != darkTheme) applyDarkTheme(newDark);
    CadCanvas::setViewAppearance(next);
    if (colouredIcons != gIconColors) {
      gIconColors = colouredIcons;
      refreshToolbarIconColors();
    }
    appendCommand(
        QStringLiteral("Aparência: %1 • fundo %2 • seleção %3 • mira %4 • ícones %5")
            .arg(darkTheme ? QStringLiteral("DARK") : QStringLiteral("CLASSIC"),
                 next.whiteBackground ? QStringLiteral("branco") : QStringLiteral("preto"),
                 next.selectionHighlightColor.name().toUpper(), crosshair->currentText(),
                 gIconColors ? QStringLiteral("coloridos") : QStringLiteral("monocromáticos")));
  }
  if (commandLine) commandLine->setFocus(Qt::OtherFocusReason);
}
