/*
 * Lays out eight tool buttons around a fixed centre label; the menu of each button edits two bit
 * masks that belong to the caller. One table ties everything together: its index i gives a button
 * its name, arrow and grid cell, and is also the bit number in both masks. The menu handlers write
 * the masks through pointers and then redraw all eight buttons from them, so the masks are the
 * only state and the buttons just mirror it. The text form of a mask reads the same table, so
 * names and buttons cannot drift apart.
 */
#include "mainwindow/points/PositionPicker.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

struct Place {
  const char* name;
  const char* arrow;
  int row, column;
};

// Entry i belongs to bit 1 << i, so a new order here would change the meaning of masks that points
// already hold. Cell (1, 1) is left out for the marker label.
const std::array<Place, 8> kPlaces{{{"Noroeste", "↖", 0, 0},
                                    {"Norte", "↑", 0, 1},
                                    {"Nordeste", "↗", 0, 2},
                                    {"Oeste", "←", 1, 0},
                                    {"Leste", "→", 1, 2},
                                    {"Sudoeste", "↙", 2, 0},
                                    {"Sul", "↓", 2, 1},
                                    {"Sudeste", "↘", 2, 2}}};

// With names = 2 and elevations = 18 (bits 1 and 4), "Norte" reads "Nome + Cota  ↑", "Leste" reads
// "Cota Z  →" and the other six show their arrow alone.
void refreshPositionButtons(const std::array<QToolButton*, 8>& buttons, int names, int elevations) {
  for (int i = 0; i < 8; ++i) {
    const QString arrow = QString::fromUtf8(kPlaces[std::size_t(i)].arrow);
    const bool n = names & (1 << i), z = elevations & (1 << i);
    QToolButton* b = buttons[std::size_t(i)];
    if (n && z) {
      b->setText(QStringLiteral("Nome + Cota  %1").arg(arrow));
      b->setProperty("assignment", QStringLiteral("both"));
    } else if (n) {
      b->setText(QStringLiteral("Nome  %1").arg(arrow));
      b->setProperty("assignment", QStringLiteral("name"));
    } else if (z) {
      b->setText(QStringLiteral("Cota Z  %1").arg(arrow));
      b->setProperty("assignment", QStringLiteral("elevation"));
    } else {
      b->setText(arrow);
      b->setProperty("assignment", QStringLiteral("none"));
    }
    // The application style sheet selects the buttons by this property.
    b->style()->unpolish(b);
    // Changing a dynamic property does not restyle a widget by itself; polishing again makes the
    // selectors be matched anew.
    b->style()->polish(b);
    b->update();
  }
}

}  // namespace

// Bits above 7 are ignored. A mask of 10 (bits 1 and 3) gives "Norte, Oeste".
QString positionNames(int mask) {
  QStringList out;
  for (int i = 0; i < 8; ++i)
    if (mask & (1 << i)) out << QString::fromUtf8(kPlaces[std::size_t(i)].name);
  return out.isEmpty() ? QStringLiteral("nenhuma") : out.join(QStringLiteral(", "));
}

void addPositionPicker(QDialog* dialog, QVBoxLayout* layout, int& namePositions,
                       int& elevationPositions, QCheckBox* showName, QCheckBox* showElevation) {
  auto* box = new QVBoxLayout;
  box->setSpacing(7);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(7);
  grid->setVerticalSpacing(7);
  box->addLayout(grid);
  layout->addLayout(box);
  // Each handler holds a copy of this pointer, so the array lives on after the function returns.
  // The loop has filled it before a click can run a handler.
  auto buttons = std::make_shared<std::array<QToolButton*, 8>>();
  // The lambdas capture by value: capturing the references would copy the numbers, while these
  // pointers reach the caller's masks.
  int* names = &namePositions;
  int* elevations = &elevationPositions;
  for (int i = 0; i < 8; ++i) {
    const Place& place = kPlaces[std::size_t(i)];
    auto* b = new QToolButton(dialog);
    b->setObjectName(QStringLiteral("positionButton"));
    b->setMinimumSize(104, 38);
    b->setToolTip(QString::fromUtf8(place.name));
    b->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(b);
    QAction* name = menu->addAction(QStringLiteral("Nome"));
    QAction* elevation = menu->addAction(QStringLiteral("Cota"));
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("Limpar"));
    b->setMenu(menu);
    grid->addWidget(b, place.row, place.column);
    const int bit = 1 << i;
    // The pick replaces the whole mask instead of adding to it: names = 3 followed by "Nome" on
    // "Sul" gives 64.
    QObject::connect(name, &QAction::triggered, b, [=] {
      *names = bit;
      if (showName) showName->setChecked(true);
      refreshPositionButtons(*buttons, *names, *elevations);
    });
    QObject::connect(elevation, &QAction::triggered, b, [=] {
      *elevations = bit;
      if (showElevation) showElevation->setChecked(true);
      refreshPositionButtons(*buttons, *names, *elevations);
    });
    // Only this place's bit goes, from both masks: clearing "Noroeste" with names = 3 leaves 2 and
    // the box stays ticked. It is unticked once no place is left.
    QObject::connect(clear, &QAction::triggered, b, [=] {
      *names &= ~bit;
      *elevations &= ~bit;
      if (showName && *names == 0) showName->setChecked(false);
      if (showElevation && *elevations == 0) showElevation->setChecked(false);
      refreshPositionButtons(*buttons, *names, *elevations);
    });
    (*buttons)[std::size_t(i)] = b;
  }
  auto* target = new QLabel(QStringLiteral("⊕"), dialog);
  target->setObjectName(QStringLiteral("pointTarget"));
  target->setAlignment(Qt::AlignCenter);
  target->setFixedSize(72, 62);
  grid->addWidget(target, 1, 1, Qt::AlignCenter);
  // The buttons have no text until this first pass shows the masks as they came in.
  refreshPositionButtons(*buttons, *names, *elevations);
}
