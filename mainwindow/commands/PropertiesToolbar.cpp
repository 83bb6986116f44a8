// The "Camada e Estilo" bar: the layer box with its new/delete buttons, and the colour,
// line-type and line-weight boxes. Each box click builds a fresh menu; the picks go to
// the selection (undoably) or, with nothing selected, to the drawing's current values.
#include <QAbstractItemView>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <cmath>

#include "base/AppTheme.h"
#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/commands/LayerRowDelegate.h"
#include "mainwindow/commands/LineStyleLists.h"
#include "mainwindow/commands/LineTypeButton.h"
#include "mainwindow/commands/LineWeightButton.h"
#include "mainwindow/commands/StyleBoxSizeKeeper.h"

namespace {

// The bar's icons are tinted by theme, both when the bar is built and when it is restyled.
QColor barIconColor(bool dark) {
  return dark ? QColor(0xaa, 0xb3, 0xbc) : QColor(0x45, 0x4b, 0x52);
}
QColor sampleColor(bool dark) {
  return dark ? QColor(0xe7, 0xed, 0xf3) : QColor(0x20, 0x22, 0x25);
}

// No menu is attached to the button, so InstantPopup has nothing to open by itself; a click
// arrives as clicked, and the popup functions below build the menu then. The same button is
// returned so that creation and setup fit in one expression.
QToolButton* styleBox(QToolBar* bar, QToolButton* button, const QString& name,
                      Qt::ToolButtonStyle style) {
  button->setObjectName(name);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(style);
  bar->addWidget(button);
  return button;
}

// A line type or weight picked: the selection takes it, else the drawing's current style.
void applyLineStyle(MainWindow& w, int type, double weight, bool setType) {
  // Only one of type and weight is used per call; setType tells which, and the caller passes 0 for
  // the other.
  if (CadCanvas* c = w.canvas()) {
    if (c->anySelected()) {
      // The whole style is read first and written back with one half changed, so picking a type
      // keeps the weight that was read, and the reverse.
      CadCanvas::LineStyle s = c->selectionLineStyle();
      if (setType)
        s.type = type;
      else
        s.weightMm = weight;
      c->setSelectedLineStyle(s);
    } else if (setType) {
      c->currentLineStyle.type = type;
    } else {
      c->currentLineStyle.weightMm = weight;
    }
  }
  // Runs without a canvas too, so the boxes are brought up to date after every pick.
  w.refreshLineStyleButtonsForSelection();
}

// Asks for a name, adds the layer and makes it current. A cancelled prompt or a name of blanks
// only ends it silently; a name the canvas refuses ends it with a warning, and nothing is changed.
void newLayer(MainWindow& w) {
  CadCanvas* c = w.canvas();
  if (!c) return;
  bool ok = false;
  const QString name =
      MrvdInput::getText(&w, QStringLiteral("Nova camada"), QStringLiteral("Nome da camada:"),
                         QLineEdit::Normal, QString(), &ok)
          .trimmed();
  if (!ok || name.isEmpty()) return;
  if (!c->addLayer(name)) {
    MrvdMsg::warning(&w, QStringLiteral("Camadas"),
                     QStringLiteral("Já existe uma camada com esse nome."), QMessageBox::Ok,
                     QMessageBox::NoButton);
    return;
  }
  // The order matters: the canvas gets the new current layer, then the list is refilled, and only
  // then is the name selected, because a non-editable combo box ignores a text it does not hold.
  c->setCurrentLayer(name);
  w.refreshLayers();
  if (w.layerCombo) w.layerCombo->setCurrentText(name);
  w.appendCommand(QStringLiteral("Nova camada criada: ") + name);
}

// Deletes the layer shown in the combo box, with its contents. Two cases are refused before the
// user is asked: the layer "0", and the last layer left in the drawing.
void deleteComboLayer(MainWindow& w) {
  CadCanvas* c = w.canvas();
  if (!c || !w.layerCombo) return;
  const QString name = w.layerCombo->currentText();
  if (name.isEmpty()) return;
  if (name == QLatin1String("0")) {
    MrvdMsg::warning(&w, QStringLiteral("Camadas"),
                     QStringLiteral("A camada \"0\" não pode ser excluída."), QMessageBox::Ok,
                     QMessageBox::NoButton);
    return;
  }
  if (c->layerNames().size() <= 1) {
    MrvdMsg::warning(
        &w, QStringLiteral("Camadas"),
        QStringLiteral("Não é possível excluir: precisa sobrar pelo menos uma camada no desenho."),
        QMessageBox::Ok, QMessageBox::NoButton);
    return;
  }
  const auto answer =
      MrvdMsg::question(&w, QStringLiteral("Deletar camada"),
                        QStringLiteral("Você tem certeza que deseja deletar essa camada?\n\n\"%1\" "
                                       "— junto com tudo que estiver nela "
                                       "(linhas, pontos, tabelas, textos, hachuras, imagens).")
                            .arg(name),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  // No is the default button, so pressing Enter by reflex deletes nothing.
  if (answer != QMessageBox::Yes) return;
  // The history line is written only when the canvas reports that the layer went.
  if (c->forceDeleteLayer(name)) {
    w.refreshLayers();
    w.appendCommand(QStringLiteral("Camada excluída (forçado, com todo o conteúdo): ") + name);
  }
}

// Shows the colour picker under the box. The callback runs after this function has returned, so it
// holds a guarded window pointer and looks everything else up again.
void popupColorMenu(MainWindow& w, QToolButton* box) {
  CadCanvas* c = w.canvas();
  QColor current = w.drawingColor;
  // A selection with several colours passes an invalid QColor, which stands for "no single current
  // colour".
  if (c && c->anySelected()) current = c->selectionColorsMixed() ? QColor() : c->selectionColor();
  const QList<QColor> recent = c ? c->recentColors : QList<QColor>();
  QPointer<MainWindow> self(&w);
  QMenu* menu =
      buildColorPickerMenu(&w, current, recent, [self](const QColor& color, const QString&) {
        if (!self) return;
        // The canvas is asked for again at the moment of the pick, because another drawing may
        // have become active since the menu opened.
        CadCanvas* active = self->canvas();
        if (active && active->anySelected()) {
          active->setSelectedColor(color);
        } else {
          // With nothing selected the colour is kept in the window and also in the active canvas,
          // so both must be set together. Only this branch adds to the recent colours here.
          self->drawingColor = color;
          if (active) {
            active->currentColor = color;
            active->addRecentColor(color);
          }
        }
        // Both refreshes run, so the line-type and line-weight boxes are updated along with the
        // colour box.
        self->refreshColorButtonForSelection();
        self->refreshLineStyleButtonsForSelection();
      });
  // popup() returns at once, so the menu has to delete itself when it closes; otherwise every
  // click on the box would leave one behind, owned by the window.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(box->mapToGlobal(QPoint(0, box->height())));
}

// Builds a menu whose rows are drawn samples instead of words. Each row is a QWidgetAction that
// shows a QLabel; the name survives as tooltip, accessible name and action text.
void popupLineTypeMenu(MainWindow& w, QToolButton* box) {
  auto* menu = new QMenu(&w);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setMinimumWidth(box->width());
  const bool dark = w.darkTheme;
  menu->setStyleSheet(dark ? QStringLiteral("QMenu{background:#252526;border:1px solid #454b52;}")
                           : QStringLiteral("QMenu{background:#ffffff;border:1px solid #b9b9b9;}"));
  const QColor sample = sampleColor(dark);
  // Without a canvas the solid line, type 1, is marked as current.
  const int currentType = w.canvas() ? w.canvas()->selectionLineStyle().type : 1;
  QPointer<MainWindow> self(&w);
  for (const auto& row : kLineTypes()) {
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel;
    // A box 165 px wide gives a 135 px sample; one under 150 px falls back to the 120 px minimum.
    label->setPixmap(lineTypeSample(row.second, sample, std::max(120, box->width() - 30), 16));
    label->setToolTip(row.first);
    label->setAccessibleName(row.first);
    label->setContentsMargins(12, 7, 12, 7);
    // The style sheet below selects by this object name, so the two must change together.
    label->setObjectName(QStringLiteral("lineTypeSample"));
    // Type 0 has no row of its own and is shown as the solid line, so that a row is still marked.
    const bool current =
        int(row.second) == currentType || (row.second == Qt::SolidLine && currentType == 0);
    label->setProperty("currentLineType", current);
    // %1 is the colour of the left bar and %2 an optional background. Rows that are not current
    // get a transparent bar of the same 3 px, which keeps the samples aligned.
    const QString sheet =
        dark ? QStringLiteral(
                   "QLabel#lineTypeSample{border-left:3px solid %1;%2}"
                   "QLabel#lineTypeSample:hover{background:#0e639c;}")
                   .arg(current ? QStringLiteral("#3794ff") : QStringLiteral("transparent"),
                        current ? QStringLiteral("background:#094771;") : QString())
             : QStringLiteral(
                   "QLabel#lineTypeSample{border-left:3px solid %1;%2}"
                   "QLabel#lineTypeSample:hover{background:#cce4f7;}")
                   .arg(current ? QStringLiteral("#0e639c") : QStringLiteral("transparent"),
                        current ? QStringLiteral("background:#e1effa;") : QString());
    label->setStyleSheet(sheet);
    action->setDefaultWidget(label);
    action->setText(row.first);
    action->setToolTip(current ? row.first + QStringLiteral(" (atual)") : row.first);
    action->setCheckable(true);
    action->setChecked(current);
    // Copied to a plain int so that the callback depends on neither the row nor the list.
    const int type = int(row.second);
    // The window is the context object, so the connection ends with it.
    QObject::connect(action, &QAction::triggered, &w, [self, type] {
      if (self) applyLineStyle(*self, type, 0, true);
    });
    menu->addAction(action);
    // The window sees the label's events first. The property leads from the label to its action,
    // which an event filter could not tell from the label alone.
    label->installEventFilter(&w);
    label->setProperty("lineTypeAction", QVariant::fromValue<QObject*>(action));
  }
  menu->popup(box->mapToGlobal(QPoint(0, box->height())));
}

// The weight menu uses plain checkable text rows, one per weight, and marks the current one. With
// no canvas 0.25 mm counts as current.
void popupLineWeightMenu(MainWindow& w, QToolButton* box) {
  auto* menu = new QMenu(&w);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setMinimumWidth(box->width());
  const double current = w.canvas() ? w.canvas()->selectionLineStyle().weightMm : 0.25;
  QPointer<MainWindow> self(&w);
  for (double weight : kLineWeights()) {
    QAction* a = menu->addAction(lineWeightText(weight) + QStringLiteral(" mm"));
    a->setCheckable(true);
    // Weights are compared with a tolerance, not with ==: a stored 0.2500001 still ticks 0.25,
    // while 0.30 does not.
    a->setChecked(std::abs(weight - current) < 0.001);
    QObject::connect(a, &QAction::triggered, &w, [self, weight] {
      // The 0 is only a filler for the type, which setType = false leaves untouched.
      if (self) applyLineStyle(*self, 0, weight, false);
    });
  }
  menu->popup(box->mapToGlobal(QPoint(0, box->height())));
}

}  // namespace

// Fills the given bar, or creates one on a new toolbar row when none is passed. Buttons are
// created and styled first, then the three style boxes get their common size, and the click
// handlers come last.
void MainWindow::buildPropertiesToolbar(QToolBar* bar) {
  // The combo box doubles as the "already built" mark, so a second call adds no second set of
  // buttons.
  if (layerCombo) return;  // built once
  if (!bar) {
    bar = new QToolBar(QStringLiteral("Camada e Estilo"), this);
    bar->setObjectName(QStringLiteral("propertiesToolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(18, 18));
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, bar);
  }
  const QColor iconColor = barIconColor(darkTheme);

  auto* layers = new QToolButton(bar);
  // restylePropertiesToolbar finds the button by this name, since no member holds it.
  layers->setObjectName(QStringLiteral("layersButton"));
  layers->setText(QStringLiteral("Camadas"));
  layers->setToolTip(QStringLiteral("Camadas"));
  layers->setIcon(icon(QStringLiteral("layers"), iconColor));
  layers->setProperty("iconName", QStringLiteral("layers"));
  bar->addWidget(layers);
  connect(layers, &QToolButton::clicked, this, [this] { openLayersDialog(); });

  layerCombo = new LayerComboBox(bar);
  layerCombo->setObjectName(QStringLiteral("layerCombo"));
  layerCombo->setMinimumWidth(165);
  layerCombo->setFixedHeight(28);
  // The delegate receives functions instead of values, so it can ask for the theme and the canvas
  // of the moment after either has changed.
  layerCombo->setItemDelegate(
      new LayerRowDelegate([this] { return darkTheme; }, [this] { return canvas(); }, layerCombo));
  // Mouse events of the open list go to its viewport and not to the combo box, so the filter has
  // to sit there.
  layerCombo->view()->viewport()->installEventFilter(this);
  bar->addWidget(layerCombo);
  // currentTextChanged also fires when code changes the text, for instance during a refill; the
  // empty text of a cleared list must not become the current layer.
  connect(layerCombo, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    CadCanvas* c = canvas();
    if (!c || text.isEmpty()) return;
    c->setCurrentLayer(text);
    refreshColorButtonForSelection();
  });
  // textActivated fires only for a choice made by the user, so what activateLayerChoice does is
  // not set off by a refresh.
  connect(layerCombo, &QComboBox::textActivated, this,
          [this](const QString& text) { activateLayerChoice(text); });

  // The member is taken as a reference to the pointer, so the new button is stored in the window
  // itself. Both calls must come before the connects that use addButton and removeButton.
  auto smallButton = [&](QToolButton*& member, const QString& name, const QString& tip,
                         const QString& kind) {
    member = new QToolButton(bar);
    member->setObjectName(name);
    member->setToolTip(tip);
    member->setFixedSize(28, 28);
    member->setIconSize(QSize(14, 14));
    member->setIcon(icon(kind, iconColor));
    bar->addWidget(member);
  };
  smallButton(addButton, QStringLiteral("addButton"), QStringLiteral("Nova camada"),
              QStringLiteral("plus"));
  smallButton(removeButton, QStringLiteral("removeButton"),
              QStringLiteral("Deletar camada selecionada"), QStringLiteral("minus"));
  connect(addButton, &QToolButton::clicked, this, [this] { newLayer(*this); });
  connect(removeButton, &QToolButton::clicked, this, [this] { deleteComboLayer(*this); });
  bar->addSeparator();

  colorButton = styleBox(bar, new QToolButton(bar), QStringLiteral("colorButton"),
                         Qt::ToolButtonTextBesideIcon);
  colorButton->setText(QStringLiteral("Selecionar Cor ▾"));
  colorButton->setIcon(icon(QStringLiteral("colorwheel"), iconColor));
  colorButton->setIconSize(QSize(16, 16));
  colorButton->setFixedHeight(28);
  colorButton->setStyleSheet(accentToolButtonStyle(darkTheme));

  lineTypeButton = new LineTypeButton(Qt::SolidLine, QColor(0xe7, 0xed, 0xf3), bar);
  styleBox(bar, lineTypeButton, QStringLiteral("lineTypeButton"), Qt::ToolButtonTextBesideIcon);
  lineTypeButton->setIconSize(QSize(118, 12));
  lineTypeButton->setIcon(QIcon(lineTypeSample(Qt::SolidLine, QColor(0xe7, 0xed, 0xf3), 118, 12)));
  lineTypeButton->setText(QStringLiteral("▾"));
  lineTypeButton->setToolTip(QStringLiteral("Tipo de linha: Contínua"));
  lineTypeButton->setFixedSize(165, 28);
  lineTypeButton->setStyleSheet(accentToolButtonStyle(darkTheme));

  lineWeightButton = new LineWeightButton(bar);
  styleBox(bar, lineWeightButton, QStringLiteral("lineWeightButton"), Qt::ToolButtonTextOnly);
  // LineWeightButton paints this text and strips the arrow itself, so the text has to keep the
  // weight.
  lineWeightButton->setText(QStringLiteral("0,25 mm ▾"));
  lineWeightButton->setFixedSize(165, 28);
  lineWeightButton->setStyleSheet(accentToolButtonStyle(darkTheme));

  // The keeper reads this property when it restores the sizes later, so it must follow every theme
  // change.
  colorButton->setProperty("styleBoxDark", darkTheme);
  // Comes after the colour box has its icon size, because the common width is measured from that
  // box. It replaces the sizes and sheets set on the boxes above.
  applyStyleBoxSizes(colorButton, lineTypeButton, lineWeightButton, darkTheme);
  auto* keeper = new StyleBoxSizeKeeper(colorButton, lineTypeButton, lineWeightButton, this);
  // The casts give the list one element type; without them the range-for could not deduce it.
  for (QToolButton* b : {colorButton, static_cast<QToolButton*>(lineTypeButton),
                         static_cast<QToolButton*>(lineWeightButton)})
    b->installEventFilter(keeper);

  // The three handlers read the button member at the click and build a new menu each time, so the
  // marks show the state of that moment.
  connect(colorButton, &QToolButton::clicked, this, [this] { popupColorMenu(*this, colorButton); });
  connect(lineTypeButton, &QToolButton::clicked, this,
          [this] { popupLineTypeMenu(*this, lineTypeButton); });
  connect(lineWeightButton, &QToolButton::clicked, this,
          [this] { popupLineWeightMenu(*this, lineWeightButton); });
}

// Repaints the bar for the current theme. The members are tested because this may run before the
// bar is built.
void MainWindow::restylePropertiesToolbar() {
  const QColor iconColor = barIconColor(darkTheme);
  if (addButton) addButton->setIcon(icon(QStringLiteral("plus"), iconColor));
  if (removeButton) removeButton->setIcon(icon(QStringLiteral("minus"), iconColor));
  if (auto* layers = findChild<QToolButton*>(QStringLiteral("layersButton")))
    layers->setIcon(icon(QStringLiteral("layers"), iconColor));
  if (colorButton) {
    // The property is set before the sizes are applied: a later restore by the keeper would
    // otherwise bring back the sheet of the previous theme.
    colorButton->setProperty("styleBoxDark", darkTheme);
    applyStyleBoxSizes(colorButton, lineTypeButton, lineWeightButton, darkTheme);
  }
  refreshColorButtonForSelection();
  refreshLineStyleButtonsForSelection();
  refreshLayersPanel();
}
