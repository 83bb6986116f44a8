/*
 * Offers colours in a popup menu and hands the picked colour and its name to a callback. The
 * white/black entry and the swatches share one closure that calls the callback and then closes the
 * menu. The two dialog entries work the other way round: they close the menu first and call the
 * callback after the dialog returns. The index colour formula feeds both the row of index swatches
 * and the index dialog.
 */
#include "mainwindow/ColorPicker.h"

#include <QColorDialog>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <array>

#include "mainwindow/DialogsOverCanvas.h"

// The extern declaration in the header gives this const external linkage; without it a
// namespace-scope const would be local to this file.
const QColor kWhiteBlackColor(0xff, 0xff, 0xff);

namespace {
const QString kEntryStyle = QStringLiteral(
    "QToolButton{background:transparent;border:0;padding:3px 4px;text-align:left;font-size:11px;}"
    "QToolButton:hover{background:#0e639c;color:white;}");

QPixmap whiteBlackPixmap() {
  QPixmap pm(16, 16);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // The triangle fills the lower right half, leaving the upper left half white.
  p.drawPolygon(QPolygon({QPoint(16, 0), QPoint(16, 16), QPoint(0, 16)}));
  p.setPen(QColor(0x59, 0x61, 0x6a));
  p.setBrush(Qt::NoBrush);
  // A one pixel pen draws the right and bottom edges at x = 15 and y = 15, so a size of 15 keeps
  // the border inside the 16 pixel image.
  p.drawRect(0, 0, 15, 15);
  return pm;
}

QToolButton* entry(QWidget* parent, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  b->setStyleSheet(kEntryStyle);
  return b;
}

QLabel* heading(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QStringLiteral("colorPickerHeading"));
  return l;
}
}  // namespace

// Indices 1 to 9 come from the table. From 10 on, each block of ten shares a hue, odd indices are
// paler, and each pair within a block is darker by 42. For 23: hue 15 * (2 - 1) = 15, saturation
// 155, value 255 - 42 * (3 / 2) = 213.
QColor aciColor(int index) {
  static const std::array<QColor, 9> base = {QColor(0xff0000), QColor(0xffff00), QColor(0x00ff00),
                                             QColor(0x00ffff), QColor(0x0000ff), QColor(0xff00ff),
                                             QColor(0xffffff), QColor(0x808080), QColor(0xc0c0c0)};
  if (index >= 1 && index <= 9) return base[size_t(index - 1)];
  const quint32 n = quint32(index);
  const quint32 hue = (15u * (n / 10u - 1u)) % 360u;
  const quint32 sat = (n % 2u) ? 155u : 255u;
  const quint32 val = 255u - 42u * (((n - 10u) % 10u) / 2u);
  return QColor::fromHsv(int(hue), int(sat), int(val), 255);
}

// The comparison includes alpha, so a translucent white gets its hex name.
QString colorDisplayName(const QColor& color) {
  if (color.isValid() &&
      (color.rgba() == kWhiteBlackColor.rgba() || color.rgba() == QColor(0xd7, 0xdd, 0xe5).rgba()))
    return QStringLiteral("Branco/Preto");
  return color.name().toUpper();
}

int chooseAciColor(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Cores indexadas — Marvendo"));
  dialog.setModal(true);
  auto* layout = new QVBoxLayout(&dialog);
  auto* title = new QLabel(QStringLiteral("Selecione uma cor indexada (ACI 1–255)"), &dialog);
  title->setObjectName(QStringLiteral("paletteTitle"));
  layout->addWidget(title);
  auto* grid = new QGridLayout;
  grid->setSpacing(3);
  layout->addLayout(grid);
  // Stays -1 unless a swatch is clicked, so Cancel, Esc and closing the window all give -1.
  int chosen = -1;
  for (int n = 1; n <= 255; ++n) {
    auto* b = new QPushButton(&dialog);
    b->setFixedSize(25, 25);
    b->setToolTip(QStringLiteral("Cor %1").arg(n));
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;border:1px solid #59616a;border-radius:2px}"
                       "QPushButton:hover{border:2px solid white}")
            .arg(aciColor(n).name()));
    // Rows hold 32 swatches: 33 starts the second row, and 255 lands in row 7, column 30, counting
    // from 0.
    grid->addWidget(b, (n - 1) / 32, (n - 1) % 32);
    // Capturing the locals by reference works because execOverCanvas returns only after the dialog
    // has finished.
    QObject::connect(b, &QPushButton::clicked, &dialog, [&chosen, &dialog, n] {
      chosen = n;
      dialog.accept();
    });
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), &dialog);
  cancel->setFixedWidth(90);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  row->addWidget(cancel);
  layout->addLayout(row);
  execOverCanvas(dialog);
  return chosen;
}

QMenu* buildColorPickerMenu(QWidget* parent, const QColor& current, const QList<QColor>& recent,
                            ColorPickCallback pick) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("colorPickerMenu"));
  auto* box = new QWidget(menu);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(3, 2, 3, 2);
  rows->setSpacing(1);

  // Becomes null if the menu is destroyed, for instance while the callback runs, so the closures
  // never close a dead menu.
  QPointer<QMenu> guard(menu);
  // Reports once and closes; an empty callback reports nothing rather than throwing.
  auto report = [pick, guard](const QColor& color, const QString& name) {
    if (pick) pick(color, name);
    if (guard) guard->close();
  };

  QToolButton* whiteBlack =
      entry(box, QStringLiteral("Branco/Preto  (tela branco, plotagem preto)"));
  whiteBlack->setIcon(QIcon(whiteBlackPixmap()));
  QObject::connect(whiteBlack, &QToolButton::clicked, box,
                   [report] { report(kWhiteBlackColor, colorDisplayName(kWhiteBlackColor)); });
  rows->addWidget(whiteBlack);

  // Runs only while the menu is being built, so it may capture by reference. The click handlers
  // live on after this function returns and therefore copy the closure and the colour. The column
  // count must be at least 1, as it is a divisor.
  auto addGrid = [&](const QList<QColor>& colors, int columns) {
    auto* holder = new QWidget(box);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    for (int i = 0; i < colors.size(); ++i) {
      const QColor color = colors.at(i);
      auto* swatch = new QToolButton(holder);
      swatch->setFixedSize(14, 14);
      swatch->setToolTip(colorDisplayName(color));
      swatch->setStyleSheet(
          QStringLiteral(
              "QToolButton{background:%1;border:1px solid #59616a;border-radius:1px;padding:0;"
              "margin:0;min-width:14px;max-width:14px;min-height:14px;max-height:14px;}"
              "QToolButton:hover{border:2px solid white;}")
              .arg(color.name()));
      grid->addWidget(swatch, i / columns, i % columns);
      QObject::connect(swatch, &QToolButton::clicked, holder,
                       [report, color] { report(color, colorDisplayName(color)); });
    }
    rows->addWidget(holder);
  };

  QList<QColor> palette;
  // Pairs of saturation and value, one per row. With 12 hues in steps of 30 degrees this gives 60
  // colours, and 12 columns keep each hue in its own column.
  const std::array<std::pair<int, int>, 5> shades = {
      {{90, 255}, {220, 215}, {220, 175}, {220, 135}, {220, 95}}};
  for (const auto& [s, v] : shades)
    for (int h = 0; h < 360; h += 30) palette << QColor::fromHsv(h, s, v, 255);
  addGrid(palette, 12);

  rows->addWidget(heading(box, QStringLiteral("INDEX COLORS")));
  QList<QColor> indexed;
  for (int n = 1; n <= 6; ++n) indexed << aciColor(n);
  // This white equals kWhiteBlackColor, so its swatch is also reported as "Branco/Preto".
  indexed << QColor(0xffffff) << QColor(0x808080) << QColor(0x404040);
  addGrid(indexed, 9);

  if (!recent.isEmpty()) {
    rows->addWidget(heading(box, QStringLiteral("RECENT COLORS")));
    // Five recent colours make one row of five; twenty make a row of 12 and a row of 8. The check
    // for an empty list keeps the column count above zero.
    addGrid(recent, std::min(int(recent.size()), 12));
  }

  auto* line = new QFrame(box);
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("background:#414850;max-height:1px;border:0;"));
  rows->addWidget(line);

  // The dialogs open once the popup has closed, on the next turn, with their own copy of
  // the callback: the menu deletes itself when it closes and must not be inside them then.
  QPointer<QWidget> owner(parent);
  QToolButton* byIndex = entry(box, QStringLiteral("Índice de Cores (1–255)..."));
  QObject::connect(byIndex, &QToolButton::clicked, box, [guard, owner, pick] {
    if (guard) guard->close();
    QTimer::singleShot(0, [owner, pick] {
      // The owner is null if the parent was destroyed before this turn; the dialog then opens
      // without a parent.
      const int n = chooseAciColor(owner);
      // The name reported here is the index itself, such as "30", not a hex value.
      if (n >= 1 && pick) pick(aciColor(n), QString::number(n));
    });
  });
  rows->addWidget(byIndex);

  QToolButton* more = entry(box, QStringLiteral("Mais Cores..."));
  QObject::connect(more, &QToolButton::clicked, box, [guard, owner, pick, current] {
    if (guard) guard->close();
    QTimer::singleShot(0, [owner, pick, current] {
      const QColor chosen =
          QColorDialog::getColor(current, owner, QStringLiteral("Selecionar cor"));
      // A cancelled colour dialog returns an invalid colour, which must not reach the callback.
      if (chosen.isValid() && pick) pick(chosen, chosen.name().toUpper());
    });
  });
  rows->addWidget(more);

  // A QMenu shows actions, not plain child widgets, so the whole panel is wrapped in one action,
  // which takes ownership of it.
  auto* holder = new QWidgetAction(menu);
  holder->setDefaultWidget(box);
  menu->addAction(holder);
  return menu;
}
