/*
 * Turns one dark-or-classic flag into the program's look: a palette for the whole application and
 * style sheet texts for the application, dialogs and single buttons. The sheets are constant
 * literals in pairs; each public function keeps its pair decoded in a static Par and picks one by
 * the flag. Asking a Par for a text also registers the images that the sheets refer to by URL.
 * Only applyApplicationTheme changes application-wide state; the sheet functions return text that
 * the caller must set. A theme switch therefore needs both the palette call and new sheets.
 */
#include "base/AppTheme.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include "base/MdiTitleBarStyle.h"

// The arrow and tick images the sheets name live in the static library's resources.
static void initLookResources() {
  // Resources in a static library can be left out by the linker unless something refers to them,
  // and this macro makes that reference. It declares a function of its own, so it must be expanded
  // outside any namespace; that is why this small function stands apart from the anonymous
  // namespace below.
  Q_INIT_RESOURCE(look);
}

namespace {

// Runs the registration on the first call only: a function-local static is initialised once, even
// with several threads calling. Later calls cost no more than a check, so Par can call this on
// every request.
void ensureResources() {
  // The registration returns nothing, so the comma expression supplies the value that the static
  // needs for its initialiser.
  static const bool done = (initLookResources(), true);
  Q_UNUSED(done);
}

// Fixed texts, one rule per line; "dark" and "classic" differ only in colours and a few rules.
const char* const kAppDark =
    "*{font-family:\"Segoe UI\";font-size:12px;color:#d9dee4;}"
    "QMainWindow,QDialog{background:#17191c;}"
    "QMainWindow::separator{background:#2a2f35;height:5px;width:5px;}"
    "QMainWindow::separator:hover{background:#0e639c;}"
    "QMenuBar{background:#17191c;border-bottom:1px solid #30343a;padding:1px 3px;}"
    "QMenuBar::item{padding:5px 8px;background:transparent;}"
    "QMenuBar::item:selected{background:#30363d;color:white;}"
    "QMenu{background:#202328;border:1px solid #414850;padding:4px;}"
    "QMenu::item{padding:6px 30px 6px 8px;}"
    "QMenu::icon{padding-left:6px;}"
    "QMenu::item:selected{background:#0e639c;color:white;}"
    "QMenu::separator{height:1px;background:#3a4047;margin:4px 8px;}"
    "QToolBar{background:#1e2227;border:0;border-bottom:1px solid #343a41;spacing:1px;padding:2px "
    "4px;}"
    "QToolBar#drawToolbar{border-right:1px solid #343a41;border-bottom:0;padding:4px "
    "2px;background:#1b1e22;}"
    "QToolBar::separator{background:#3c434b;width:1px;height:20px;margin:4px 6px;}"
    "QToolButton{background:transparent;border:1px solid "
    "transparent;border-radius:3px;padding:3px;min-width:25px;min-height:25px;}"
    "QToolButton:hover{background:#303740;border-color:#46515c;}"
    "QToolButton:pressed,QToolButton:checked{background:#0e639c;border-color:#1884c7;color:white;}"
    "QToolBar[compactPalette=\"true\"]{spacing:0px;padding:1px 2px;}"
    "QToolBar[compactPalette=\"true\"] "
    "QToolButton{padding:1px;margin:0px;min-width:0px;min-height:0px;}"
    "QToolBar[compactPalette=\"true\"]::separator{margin:3px 3px;}"
    "QToolBar::separator:vertical{width:20px;height:1px;margin:6px 4px;}"
    "QComboBox#layerCombo{background:#262b31;border:1px solid #454b52;border-radius:5px;padding:0 "
    "8px;color:#ffffff;font-weight:600;}"
    "QComboBox#layerCombo:hover{background:#30363d;border-color:#1683c5;}"
    "QComboBox#layerCombo::drop-down{border:0;width:22px;}"
    "QComboBox,QLineEdit{background:#181b1f;border:1px solid #46505a;border-radius:2px;padding:3px "
    "6px;color:#f4f5f6;selection-background-color:#0e639c;}"
    "QComboBox{min-height:22px;}"
    "QComboBox:hover,QLineEdit:focus{border-color:#1683c5;}"
    "QComboBox QAbstractItemView{background:#202327;border:1px solid "
    "#46505a;selection-background-color:#0e639c;outline:0;}"
    "QGroupBox{background:#1d1f22;border:1px solid "
    "#3b4046;border-radius:5px;margin-top:10px;padding:12px 9px 9px 9px;font-weight:600;}"
    "QGroupBox::title{subcontrol-origin:margin;subcontrol-position:top left;left:9px;padding:0 "
    "5px;color:#e6e9ec;background:#1d1f22;}"
    "QDoubleSpinBox,QSpinBox{background:#24272b;border:1px solid "
    "#464c53;border-radius:3px;padding:4px "
    "6px;color:#f2f4f6;selection-background-color:#0e639c;min-height:22px;}"
    "QDoubleSpinBox:focus,QSpinBox:focus{border-color:#1683c5;}"
    "QDoubleSpinBox::up-button,QDoubleSpinBox::down-button,QSpinBox::up-button,QSpinBox::down-"
    "button{background:#2b2f34;border-left:1px solid #464c53;width:18px;}"
    "QDoubleSpinBox::up-button,QSpinBox::up-button{subcontrol-origin:border;subcontrol-position:"
    "top right;}"
    "QDoubleSpinBox::down-button,QSpinBox::down-button{subcontrol-origin:border;subcontrol-"
    "position:bottom right;}"
    "QDoubleSpinBox::up-button:hover,QDoubleSpinBox::down-button:hover,QSpinBox::up-button:hover,"
    "QSpinBox::down-button:hover{background:#343a41;}"
    "QDoubleSpinBox::up-arrow,QSpinBox::up-arrow{image:url(:/ui/"
    "seta_cima_clara.png);width:9px;height:6px;}"
    "QDoubleSpinBox::down-arrow,QSpinBox::down-arrow{image:url(:/ui/"
    "seta_baixo_clara.png);width:9px;height:6px;}"
    "QDoubleSpinBox::up-arrow:disabled,QDoubleSpinBox::down-arrow:disabled,QSpinBox::up-arrow:"
    "disabled,QSpinBox::down-arrow:disabled{image:none;}"
    "QPushButton{background:#292d32;border:1px solid #464c53;border-radius:4px;padding:6px "
    "16px;color:#e6e9ec;min-height:20px;}"
    "QPushButton:hover{background:#343a41;border-color:#5b6671;}"
    "QPushButton:pressed{background:#202328;}"
    "QPushButton#primaryButton{background:#0e639c;border-color:#1683c5;color:white;}"
    "QPushButton#primaryButton:hover{background:#1177b7;}"
    "QToolButton#positionButton{background:#272b30;border:1px solid "
    "#454b52;border-radius:5px;color:#aeb6bf;min-width:98px;min-height:34px;padding:2px 18px 2px "
    "8px;font-weight:500;}"
    "QToolButton#positionButton:hover{background:#30363d;border-color:#3794ff;color:#f2f6fa;}"
    "QToolButton#positionButton:checked{background:#0e639c;border-color:#3794ff;color:white;}"
    "QLabel#pointTarget{background:#17191c;border:1px solid "
    "#555d66;border-radius:4px;color:#ef4444;font-size:20px;font-weight:400;}"
    "QCheckBox{background:transparent;}"
    "QCheckBox::indicator{width:16px;height:16px;border-radius:3px;border:1.5px solid "
    "#8a95a1;background:#20252b;}"
    "QRadioButton::indicator{width:15px;height:15px;border-radius:8px;border:1.5px solid "
    "#8a95a1;background:#20252b;}"
    "QCheckBox::indicator:hover,QRadioButton::indicator:hover{border-color:#3794ff;}"
    "QCheckBox::indicator:checked,QRadioButton::indicator:checked{background:#0e639c;border-color:#"
    "3794ff;}"
    "QRadioButton::indicator:checked:disabled{background:#3a4552;border-color:#59636d;}"
    "QMdiArea{background:#0b0d10;border:0;}"
    "QMdiArea QScrollBar{background:#181818;}"
    "#cadCanvas{background:#000;}"
    "QDockWidget#commandDock{background:#181818;border-top:1px solid #2b2b2b;}"
    "#commandDock QWidget{background:#181818;}"
    "QWidget#commandHeader{background:#1f1f1f;color:#a9b0b8;border:0;font-family:\"Segoe "
    "UI\";font-size:10px;font-weight:600;letter-spacing:1px;}"
    "QPlainTextEdit#commandHistory{background:#181818;border:0;color:#c9d1d9;padding:4px "
    "12px;selection-background-color:#264f78;font-family:\"Consolas\",\"Courier "
    "New\",monospace;font-size:12px;}"
    "#commandRow{background:#1f1f1f;border-top:1px solid #2b2b2b;}"
    "QLabel#commandPrompt{color:#3794ff;font-family:\"Consolas\",\"Courier "
    "New\",monospace;font-size:18px;font-weight:600;}"
    "QLineEdit#commandLine{background:#1f1f1f;border:0;border-bottom:1px solid "
    "#3794ff;border-radius:0;padding:3px "
    "2px;color:#f0f0f0;selection-background-color:#264f78;font-family:\"Consolas\",\"Courier "
    "New\",monospace;font-size:12px;}"
    "QStatusBar{background:#1b2026;border-top:1px solid #343b43;color:#d7dde4;min-height:22px;}"
    "QStatusBar::item{border:0;}"
    "QStatusBar QLabel#statusCell{padding:3px 10px;border-left:1px solid #3b424a;}"
    "QStatusBar QToolButton#statusToggle{padding:1px 10px;min-height:18px;border-left:1px solid "
    "#3b424a;border-radius:0;}"
    "QStatusBar QProgressBar#saveProgressBar{border:1px solid "
    "#3b424a;border-radius:3px;background:#12161a;margin:2px 6px;}"
    "QStatusBar QProgressBar#saveProgressBar::chunk{background:#0e639c;border-radius:2px;}"
    "QToolTip{background:#252a30;color:white;border:1px solid #52606d;padding:5px;}"
    "QToolButton#positionButton[assignment=\"name\"]{background:#0e639c;border-color:#3794ff;color:"
    "white;font-weight:600;}"
    "QToolButton#positionButton[assignment=\"elevation\"]{background:#125b84;border-color:#2da5dd;"
    "color:white;font-weight:600;}"
    "QToolButton#positionButton[assignment=\"both\"]{background:#0b759f;border-color:#52c7ea;color:"
    "white;font-weight:600;}"
    "QToolButton#positionButton::menu-indicator{subcontrol-origin:padding;subcontrol-position:"
    "center right;right:6px;}"
    "QLabel#positionHint{color:#9da7b1;padding:0 1px 2px 1px;font-weight:400;}"
    "QMenu#colorPickerMenu{background:#202328;border:1px solid #414850;padding:4px;}"
    "QLabel#colorPickerHeading{color:#9aa4ad;font-size:9px;font-weight:600;letter-spacing:1px;"
    "padding:2px 1px 1px 1px;}";

// Light counterpart of kAppDark, built on the same selectors, so a rule added to one usually
// belongs in the other. Inputs and spin boxes also set a white selection-color, because their
// normal text is dark and the selection is blue. The spin box arrows use the dark images, and the
// drawing canvas stays black in both themes. The [assignment=...] rules for positionButton must
// stay below its :checked rule: both selectors weigh the same, so the later one decides the colour
// of a button that is checked and assigned.
const char* const kAppClassic =
    "*{font-family:\"Segoe UI\";font-size:12px;color:#202225;}"
    "QMainWindow,QDialog{background:#cbcbcb;}"
    "QMainWindow::separator{background:#a3a3a3;height:5px;width:5px;}"
    "QMainWindow::separator:hover{background:#0e639c;}"
    "QMenuBar{background:#cbcbcb;border-bottom:1px solid #9e9e9e;padding:1px 3px;}"
    "QMenuBar::item{padding:5px 8px;background:transparent;}"
    "QMenuBar::item:selected{background:#0e639c;color:white;}"
    "QMenu{background:#ebebeb;border:1px solid #9e9e9e;padding:4px;}"
    "QMenu::item{padding:6px 30px 6px 8px;}"
    "QMenu::icon{padding-left:6px;}"
    "QMenu::item:selected{background:#0e639c;color:white;}"
    "QMenu::separator{height:1px;background:#b5b5b5;margin:4px 8px;}"
    "QToolBar{background:#c3c3c3;border:0;border-bottom:1px solid #9e9e9e;spacing:1px;padding:2px "
    "4px;}"
    "QToolBar#drawToolbar{border-right:1px solid #9e9e9e;border-bottom:0;padding:4px "
    "2px;background:#bdbdbd;}"
    "QToolBar::separator{background:#9a9a9a;width:1px;height:20px;margin:4px 6px;}"
    "QToolButton{background:transparent;border:1px solid "
    "transparent;border-radius:3px;padding:3px;min-width:25px;min-height:25px;}"
    "QToolButton:hover{background:#b0b0b0;border-color:#8f8f8f;}"
    "QToolButton:pressed,QToolButton:checked{background:#0e639c;border-color:#1884c7;color:white;}"
    "QToolBar[compactPalette=\"true\"]{spacing:0px;padding:1px 2px;}"
    "QToolBar[compactPalette=\"true\"] "
    "QToolButton{padding:1px;margin:0px;min-width:0px;min-height:0px;}"
    "QToolBar[compactPalette=\"true\"]::separator{margin:3px 3px;}"
    "QToolBar::separator:vertical{width:20px;height:1px;margin:6px 4px;}"
    "QComboBox#layerCombo{background:#dddddd;border:1px solid #8f8f8f;border-radius:5px;padding:0 "
    "8px;color:#202225;font-weight:600;}"
    "QComboBox#layerCombo:hover{background:#c6c6c6;border-color:#1683c5;}"
    "QComboBox#layerCombo::drop-down{border:0;width:22px;}"
    "QComboBox,QLineEdit{background:#ffffff;border:1px solid #8f8f8f;border-radius:2px;padding:3px "
    "6px;color:#202225;selection-background-color:#0e639c;selection-color:white;}"
    "QComboBox{min-height:22px;}"
    "QComboBox:hover,QLineEdit:focus{border-color:#1683c5;}"
    "QComboBox QAbstractItemView{background:#ffffff;border:1px solid "
    "#8f8f8f;selection-background-color:#0e639c;outline:0;}"
    "QGroupBox{background:#d2d2d2;border:1px solid "
    "#9e9e9e;border-radius:5px;margin-top:10px;padding:12px 9px 9px 9px;font-weight:600;}"
    "QGroupBox::title{subcontrol-origin:margin;subcontrol-position:top left;left:9px;padding:0 "
    "5px;color:#202225;background:#d2d2d2;}"
    "QDoubleSpinBox,QSpinBox{background:#ffffff;border:1px solid "
    "#8f8f8f;border-radius:3px;padding:4px "
    "6px;color:#202225;selection-background-color:#0e639c;min-height:22px;selection-color:white;}"
    "QDoubleSpinBox:focus,QSpinBox:focus{border-color:#1683c5;}"
    "QDoubleSpinBox::up-button,QDoubleSpinBox::down-button,QSpinBox::up-button,QSpinBox::down-"
    "button{background:#dddddd;border-left:1px solid #8f8f8f;width:18px;}"
    "QDoubleSpinBox::up-button,QSpinBox::up-button{subcontrol-origin:border;subcontrol-position:"
    "top right;}"
    "QDoubleSpinBox::down-button,QSpinBox::down-button{subcontrol-origin:border;subcontrol-"
    "position:bottom right;}"
    "QDoubleSpinBox::up-button:hover,QDoubleSpinBox::down-button:hover,QSpinBox::up-button:hover,"
    "QSpinBox::down-button:hover{background:#c6c6c6;}"
    "QDoubleSpinBox::up-arrow,QSpinBox::up-arrow{image:url(:/ui/"
    "seta_cima_escura.png);width:9px;height:6px;}"
    "QDoubleSpinBox::down-arrow,QSpinBox::down-arrow{image:url(:/ui/"
    "seta_baixo_escura.png);width:9px;height:6px;}"
    "QDoubleSpinBox::up-arrow:disabled,QDoubleSpinBox::down-arrow:disabled,QSpinBox::up-arrow:"
    "disabled,QSpinBox::down-arrow:disabled{image:none;}"
    "QPushButton{background:#dddddd;border:1px solid #8f8f8f;border-radius:4px;padding:6px "
    "16px;color:#202225;min-height:20px;}"
    "QPushButton:hover{background:#c6c6c6;border-color:#9aa0a6;}"
    "QPushButton:pressed{background:#9e9e9e;}"
    "QPushButton#primaryButton{background:#0e639c;border-color:#1683c5;color:white;}"
    "QPushButton#primaryButton:hover{background:#1177b7;}"
    "QToolButton#positionButton{background:#dddddd;border:1px solid "
    "#9a9a9a;border-radius:5px;color:#3a3f45;min-width:98px;min-height:34px;padding:2px 18px 2px "
    "8px;font-weight:500;}"
    "QToolButton#positionButton:hover{background:#c6c6c6;border-color:#3794ff;color:#12151a;}"
    "QToolButton#positionButton:checked{background:#0e639c;border-color:#3794ff;color:white;}"
    "QLabel#pointTarget{background:#cbcbcb;border:1px solid "
    "#9a9a9a;border-radius:4px;color:#c62828;font-size:20px;font-weight:400;}"
    "QCheckBox{background:transparent;}"
    "QCheckBox::indicator{width:16px;height:16px;border-radius:3px;border:1.5px solid "
    "#9aa0a6;background:#ffffff;}"
    "QRadioButton::indicator{width:15px;height:15px;border-radius:8px;border:1.5px solid "
    "#9aa0a6;background:#ffffff;}"
    "QCheckBox::indicator:hover,QRadioButton::indicator:hover{border-color:#1683c5;}"
    "QCheckBox::indicator:checked,QRadioButton::indicator:checked{background:#0e639c;border-color:#"
    "1683c5;}"
    "QRadioButton::indicator:checked:disabled{background:#b9c2ca;border-color:#9aa0a6;}"
    "QMdiArea{background:#7d7d7d;border:0;}"
    "#cadCanvas{background:#000;}"
    "QDockWidget#commandDock{background:#c3c3c3;border-top:1px solid #9e9e9e;}"
    "#commandDock QWidget{background:#c3c3c3;}"
    "QWidget#commandHeader{background:#b8b8b8;color:#565d64;border:0;font-family:\"Segoe "
    "UI\";font-size:10px;font-weight:600;letter-spacing:1px;}"
    "QPlainTextEdit#commandHistory{background:#ebebeb;border:0;color:#24272b;padding:4px "
    "12px;selection-background-color:#a6c8f0;font-family:\"Consolas\",\"Courier "
    "New\",monospace;font-size:12px;}"
    "#commandRow{background:#b8b8b8;border-top:1px solid #9e9e9e;}"
    "QLabel#commandPrompt{color:#0e639c;font-family:\"Consolas\",\"Courier "
    "New\",monospace;font-size:18px;font-weight:600;}"
    "QLineEdit#commandLine{background:#ebebeb;border:0;border-bottom:1px solid "
    "#3794ff;border-radius:0;padding:3px "
    "2px;color:#202225;selection-background-color:#a6c8f0;font-family:\"Consolas\",\"Courier "
    "New\",monospace;font-size:12px;}"
    "QStatusBar{background:#c3c3c3;border-top:1px solid #9e9e9e;color:#24272b;min-height:22px;}"
    "QStatusBar::item{border:0;}"
    "QStatusBar QLabel#statusCell{padding:3px 10px;border-left:1px solid #9e9e9e;}"
    "QStatusBar QToolButton#statusToggle{padding:1px 10px;min-height:18px;border-left:1px solid "
    "#9e9e9e;border-radius:0;}"
    "QStatusBar QProgressBar#saveProgressBar{border:1px solid "
    "#9e9e9e;border-radius:3px;background:#ffffff;margin:2px 6px;}"
    "QStatusBar QProgressBar#saveProgressBar::chunk{background:#0e639c;border-radius:2px;}"
    "QToolTip{background:#ebebeb;color:#202225;border:1px solid #8f8f8f;padding:5px;}"
    "QToolButton#positionButton[assignment=\"name\"]{background:#0e639c;border-color:#3794ff;color:"
    "white;font-weight:600;}"
    "QToolButton#positionButton[assignment=\"elevation\"]{background:#125b84;border-color:#2da5dd;"
    "color:white;font-weight:600;}"
    "QToolButton#positionButton[assignment=\"both\"]{background:#0b759f;border-color:#52c7ea;color:"
    "white;font-weight:600;}"
    "QToolButton#positionButton::menu-indicator{subcontrol-origin:padding;subcontrol-position:"
    "center right;right:6px;}"
    "QLabel#positionHint{color:#5b6570;padding:0 1px 2px 1px;font-weight:400;}"
    "QMenu#colorPickerMenu{background:#ebebeb;border:1px solid #9e9e9e;padding:4px;}"
    "QLabel#colorPickerHeading{color:#6b727a;font-size:9px;font-weight:600;letter-spacing:1px;"
    "padding:2px 1px 1px 1px;}";

// Dark sheet for the engineering windows, with green instead of blue for focus, selection and the
// main button. A button becomes the main one through the object name primaryButton or the property
// papel="primario"; since Qt does not re-evaluate property selectors by itself, papel should be
// set before the button is first styled, or the button polished again. The sheet has no rules for
// labels, scroll bars, scroll areas or the table corner, which then come from whatever else
// applies to the window. It also styles date and multi-line text fields, which the panel sheets
// leave out.
const char* const kEngDark =
    "QDialog{background:#16191c;color:#e7edf3;}"
    "QLineEdit,QSpinBox,QDoubleSpinBox,QComboBox,QDateEdit,QPlainTextEdit,QTextEdit{background:#"
    "0f1215;color:#eef3f7;border:1px solid #3d454e;border-radius:2px;padding:4px "
    "6px;selection-background-color:#2e7d32;}"
    "QLineEdit:focus,QSpinBox:focus,QDoubleSpinBox:focus,QComboBox:focus,QPlainTextEdit:focus,"
    "QTextEdit:focus{border-color:#43a047;}"
    "QComboBox "
    "QAbstractItemView{background:#0f1215;color:#eef3f7;selection-background-color:#2e7d32;}"
    "QTableWidget,QTableView,QTreeWidget,QTreeView,QListWidget{background:#0f1215;alternate-"
    "background-color:#14181c;color:#edf2f7;gridline-color:#2c3238;border:1px solid "
    "#3d454e;selection-background-color:#24452a;selection-color:#ffffff;}"
    "QHeaderView{background:#20252b;}"
    "QHeaderView::section{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #2a3037,stop:1 "
    "#20252b);color:#dfe5ea;border:0;border-right:1px solid #3d454e;border-bottom:1px solid "
    "#3d454e;padding:5px 7px;font-weight:600;}"
    "QGroupBox{border:1px solid #3d454e;border-radius:3px;margin-top:14px;padding-top:8px;}"
    "QGroupBox::title{subcontrol-origin:margin;left:8px;padding:0 "
    "4px;color:#9aa4ad;font-weight:700;background:transparent;}"
    "QPushButton{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #2c3239,stop:1 "
    "#232930);color:#eef3f7;border:1px solid #4a535c;border-radius:3px;padding:6px 14px;}"
    "QPushButton:hover{background:#333a42;border-color:#5a646e;}"
    "QPushButton:pressed{background:#1d2227;}"
    "QPushButton:disabled{background:#1b1f23;color:#5d666e;border-color:#2c3238;}"
    "QPushButton#primaryButton,QPushButton[papel=\"primario\"]{background:#2e7d32;border-color:#"
    "1b5e20;color:white;font-weight:700;}"
    "QPushButton#primaryButton:hover,QPushButton[papel=\"primario\"]:hover{background:#388e3c;}"
    "QPushButton#primaryButton:disabled,QPushButton[papel=\"primario\"]:disabled{background:#"
    "2b3a2a;border-color:#2b3a2a;color:#7d8a7b;}"
    "QCheckBox::indicator{width:13px;height:13px;border:1px solid "
    "#7d868f;border-radius:2px;background:#0f1215;}"
    "QCheckBox::indicator:checked{background:#2e7d32;border-color:#43a047;image:url(:/icons/"
    "check-white.png);}"
    "QTabWidget::pane{border:1px solid #3d454e;border-radius:0;top:-1px;}"
    "QTabBar::tab{background:transparent;color:#aeb8c2;border:none;border-bottom:2px solid "
    "transparent;padding:7px 16px;margin-right:2px;}"
    "QTabBar::tab:selected{background:transparent;color:#ffffff;border-bottom:2px solid #43a047;}"
    "QTabBar::tab:hover:!selected{color:#e7edf3;}";

// Light counterpart of kEngDark. Lists and tables mark the selection in pale green, so they set a
// near-black selection-color instead of the white used on the dark sheet. It goes further than the
// dark text: labels, the table corner, scroll areas and scroll bars in both directions have rules
// here. When the two halves are joined in panelDialogStyleSheet, these replace the panel's own
// values for the same properties. The tick image is the white one in both themes, because a
// checked box is filled with the same green.
const char* const kEngClassic =
    "QDialog{background:#f0f0f0;color:#222222;}"
    "QLineEdit,QSpinBox,QDoubleSpinBox,QComboBox,QDateEdit,QPlainTextEdit,QTextEdit{background:#"
    "ffffff;color:#222222;border:1px solid #a9a9a9;border-radius:2px;padding:4px "
    "6px;selection-background-color:#2e7d32;}"
    "QLineEdit:focus,QSpinBox:focus,QDoubleSpinBox:focus,QComboBox:focus,QPlainTextEdit:focus,"
    "QTextEdit:focus{border-color:#2e7d32;}"
    "QComboBox "
    "QAbstractItemView{background:#ffffff;color:#222222;selection-background-color:#cfe8d1;"
    "selection-color:#111111;}"
    "QTableWidget,QTableView,QTreeWidget,QTreeView,QListWidget{background:#ffffff;alternate-"
    "background-color:#f7f9f7;color:#222222;gridline-color:#e3e3e3;border:1px solid "
    "#b9b9b9;selection-background-color:#cfe8d1;selection-color:#111111;}"
    "QHeaderView{background:#e9e9e9;}"
    "QHeaderView::section{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #fafafa,stop:1 "
    "#e6e6e6);color:#3a3f45;border:0;border-right:1px solid #cfcfcf;border-bottom:1px solid "
    "#b9b9b9;padding:5px 7px;font-weight:600;}"
    "QGroupBox{border:1px solid "
    "#c4c4c4;border-radius:3px;margin-top:14px;padding-top:8px;background:transparent;}"
    "QGroupBox::title{subcontrol-origin:margin;left:8px;padding:0 "
    "4px;color:#4a5560;font-weight:700;background:transparent;}"
    "QPushButton{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #fdfdfd,stop:1 "
    "#e6e6e6);color:#222222;border:1px solid #a3a3a3;border-radius:3px;padding:6px 14px;}"
    "QPushButton:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #ffffff,stop:1 "
    "#eef3ee);border-color:#7a9a7c;}"
    "QPushButton:pressed{background:#dcdcdc;}"
    "QPushButton:disabled{background:#efefef;color:#a0a0a0;border-color:#cfcfcf;}"
    "QPushButton#primaryButton,QPushButton[papel=\"primario\"]{background:#2e7d32;border-color:#"
    "1b5e20;color:white;font-weight:700;}"
    "QPushButton#primaryButton:hover,QPushButton[papel=\"primario\"]:hover{background:#388e3c;}"
    "QPushButton#primaryButton:disabled,QPushButton[papel=\"primario\"]:disabled{background:#"
    "b9cbb4;border-color:#b9cbb4;color:#eef3ec;}"
    "QCheckBox::indicator{width:13px;height:13px;border:1px solid "
    "#888888;border-radius:2px;background:#ffffff;}"
    "QCheckBox::indicator:checked{background:#2e7d32;border-color:#1b5e20;image:url(:/icons/"
    "check-white.png);}"
    "QTabWidget::pane{border:1px solid #c4c4c4;border-radius:0;top:-1px;background:#f7f7f7;}"
    "QTabBar::tab{background:transparent;color:#5f6b75;border:none;border-bottom:2px solid "
    "transparent;padding:7px 16px;margin-right:2px;}"
    "QTabBar::tab:selected{background:transparent;color:#1b1f23;border-bottom:2px solid "
    "#2e7d32;font-weight:600;}"
    "QTabBar::tab:hover:!selected{color:#222222;}"
    "QLabel{color:#222222;}"
    "QTableCornerButton::section{background:#e9e9e9;border:1px solid #cfcfcf;}"
    "QScrollBar:vertical{background:#f0f0f0;width:12px;margin:0;}"
    "QScrollBar::handle:vertical{background:#c1c1c1;border-radius:5px;min-height:24px;}"
    "QScrollBar::handle:vertical:hover{background:#a8a8a8;}"
    "QScrollBar:horizontal{background:#f0f0f0;height:12px;margin:0;}"
    "QScrollBar::handle:horizontal{background:#c1c1c1;border-radius:5px;min-width:24px;}"
    "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
    "QScrollArea{border:1px solid #c4c4c4;}";

// Dark sheet for panel dialogs, with blue for selected rows, the selected tab and the main button.
// The "QScrollArea > QWidget > QWidget" rule reaches the content widget through the viewport and
// makes it transparent, so the dialog's background shows behind scrolled content. Scroll bars lose
// their end arrows by giving them zero length. Their colours and sizes equal those of
// kDarkScrollBars in app/WindowFit.cpp, which styles dialogs wrapped for small screens; change
// both together to keep the bars alike.
const char* const kPanelDark =
    "QDialog{background:#111417;color:#e7edf3;}"
    "QLabel{color:#e7edf3;}"
    "QLineEdit,QSpinBox,QDoubleSpinBox{background:#1a1f24;color:#eef3f7;border:1px solid "
    "#3a4552;border-radius:3px;padding:4px 6px;}"
    "QTableWidget{background:#090b0d;alternate-background-color:#14181c;color:#edf2f7;gridline-"
    "color:#59636d;border:1px solid "
    "#59636d;selection-background-color:#0e639c;selection-color:white;}"
    "QListWidget{background:#090b0d;color:#edf2f7;border:1px solid "
    "#59636d;alternate-background-color:#14181c;}"
    "QListWidget::item{padding:4px 6px;}"
    "QListWidget::item:selected{background:#0e639c;color:white;}"
    "QSplitter::handle{background:#20252b;}"
    "QScrollArea{background:transparent;border:1px solid #3b4046;border-radius:4px;}"
    "QScrollArea > QWidget > QWidget{background:transparent;}"
    "QScrollBar:vertical{background:#14181c;width:12px;margin:0;}"
    "QScrollBar::handle:vertical{background:#3b4046;border-radius:5px;min-height:24px;}"
    "QScrollBar::handle:vertical:hover{background:#4a5158;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
    "QScrollBar:horizontal{background:#14181c;height:12px;margin:0;}"
    "QScrollBar::handle:horizontal{background:#3b4046;border-radius:5px;min-width:24px;}"
    "QScrollBar::handle:horizontal:hover{background:#4a5158;}"
    "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0;}"
    "QScrollBar::add-page,QScrollBar::sub-page{background:none;}"
    "QGroupBox{border:1px solid #3b4046;border-radius:4px;margin-top:10px;padding-top:6px;}"
    "QGroupBox::title{subcontrol-origin:margin;left:8px;padding:0 4px;}"
    "QHeaderView{background:#20252b;}"
    "QHeaderView::section{background:#20252b;color:#f4f7fa;border:0;border-right:1px solid "
    "#59636d;border-bottom:1px solid #59636d;padding:7px;font-weight:600;}"
    "QTableCornerButton::section{background:#20252b;border:1px solid #59636d;}"
    "QTableWidget::item{padding:5px 8px;}"
    "QPushButton{background:#252b31;color:#eef3f7;border:1px solid "
    "#505a64;border-radius:3px;padding:7px 14px;}"
    "QPushButton:hover{background:#303841;}"
    "QPushButton#primaryButton{background:#0e639c;border-color:#1683c4;color:white;}"
    "QPushButton#primaryButton:disabled{background:#2a3f4d;border-color:#3a4552;color:#7a8894;}"
    "QTabWidget::pane{border:1px solid #3b4046;border-radius:4px;top:-1px;}"
    "QTabBar::tab{background:#1d1f22;color:#c3cad1;border:1px solid "
    "#3b4046;border-bottom:0;padding:7px "
    "18px;margin-right:2px;border-top-left-radius:4px;border-top-right-radius:4px;}"
    "QTabBar::tab:selected{background:#0e639c;color:white;}";

// Light counterpart of kPanelDark. Scroll bar rules here cover the vertical bar only; in the
// joined sheet the horizontal one is styled by kEngClassic. Fields and lists are white on a grey
// dialog, and alternate rows differ only slightly (#f2f2f2), so the grid lines and the blue
// selection carry most of the contrast. The transparent scroll area content matters here too:
// without it the scrolled part could show a different background from the #cbcbcb around it.
const char* const kPanelClassic =
    "QDialog{background:#cbcbcb;color:#202225;}"
    "QLabel{color:#202225;}"
    "QLineEdit,QSpinBox,QDoubleSpinBox{background:#ffffff;color:#202225;border:1px solid "
    "#8f8f8f;border-radius:3px;padding:4px 6px;}"
    "QTableWidget{background:#ffffff;alternate-background-color:#f2f2f2;color:#202225;gridline-"
    "color:#9e9e9e;border:1px solid "
    "#9e9e9e;selection-background-color:#0e639c;selection-color:white;}"
    "QListWidget{background:#ffffff;color:#202225;border:1px solid "
    "#9e9e9e;alternate-background-color:#f2f2f2;}"
    "QListWidget::item{padding:4px 6px;}"
    "QListWidget::item:selected{background:#0e639c;color:white;}"
    "QSplitter::handle{background:#dddddd;}"
    "QScrollArea{background:transparent;border:1px solid #9e9e9e;border-radius:4px;}"
    "QScrollArea > QWidget > QWidget{background:transparent;}"
    "QScrollBar:vertical{background:#cbcbcb;width:12px;margin:0;}"
    "QScrollBar::handle:vertical{background:#9e9e9e;border-radius:5px;min-height:24px;}"
    "QScrollBar::handle:vertical:hover{background:#8a8a8a;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
    "QGroupBox{border:1px solid #9e9e9e;border-radius:4px;margin-top:10px;padding-top:6px;}"
    "QGroupBox::title{subcontrol-origin:margin;left:8px;padding:0 4px;}"
    "QHeaderView{background:#dddddd;}"
    "QHeaderView::section{background:#dddddd;color:#202225;border:0;border-right:1px solid "
    "#9e9e9e;border-bottom:1px solid #9e9e9e;padding:7px;font-weight:600;}"
    "QTableCornerButton::section{background:#dddddd;border:1px solid #9e9e9e;}"
    "QTableWidget::item{padding:5px 8px;}"
    "QPushButton{background:#dddddd;color:#202225;border:1px solid "
    "#8f8f8f;border-radius:3px;padding:7px 14px;}"
    "QPushButton:hover{background:#c6c6c6;}"
    "QPushButton#primaryButton{background:#0e639c;border-color:#1683c5;color:white;}"
    "QPushButton#primaryButton:disabled{background:#c7d6de;border-color:#8f8f8f;color:#8b979e;}"
    "QTabWidget::pane{border:1px solid #9e9e9e;border-radius:4px;top:-1px;}"
    "QTabBar::tab{background:#d2d2d2;color:#454b52;border:1px solid "
    "#9e9e9e;border-bottom:0;padding:7px "
    "18px;margin-right:2px;border-top-left-radius:4px;border-top-right-radius:4px;}"
    "QTabBar::tab:selected{background:#0e639c;color:white;}";

// The sheet of a theme, decoded once and kept: the switch and every dialog share the text.
struct Par {
  // Both themes are decoded together, so switching later needs no further conversion. QString
  // shares its data, so the functions below hand out copies by value without duplicating the text.
  QString classic, dark;
  // Takes the dark text first and the classic one second, the reverse of the member order. Both
  // parameters have the same type, so swapped arguments would compile and silently exchange the
  // themes; keep this order in each static Par below.
  Par(const char* d, const char* c) : classic(QString::fromUtf8(c)), dark(QString::fromUtf8(d)) {}
  // The reference points into this object and is valid as long as the object is. The Par objects
  // in this file are function-local statics, and their functions return QString by value, so no
  // caller depends on that lifetime.
  const QString& operator()(bool isDark) const {
    // Done before the text leaves, because Qt resolves the url(:/...) images when it uses the
    // sheet and would find nothing if the resources were still unregistered.
    ensureResources();
    return isDark ? dark : classic;
  }
};

}  // namespace

// Builds a full palette for the chosen theme, sets it on the application and records the choice
// there. The palette serves what the style sheets do not colour, such as links, placeholder text
// and widgets that paint themselves from palette roles. It sets no style sheet: main passes
// buildApplicationStyleSheet to the application separately, and both must get the same flag or the
// two sources of colour disagree.
void applyApplicationTheme(bool dark) {
  // One row per palette role, with the dark colour before the classic one, the same order as in
  // Par's constructor.
  struct Role {
    QPalette::ColorRole role;
    const char* dark;
    const char* classic;
  };
  // Each role appears once, so the order of rows does not matter. Highlight, HighlightedText and
  // BrightText have the same colour in both themes; the blue highlight matches the #0e639c used
  // for selections in the application sheets. A role missing here is not set by this function, so
  // a new one needs a row with both colours.
  static const Role roles[] = {
      {QPalette::Window, "#17191c", "#cbcbcb"},
      {QPalette::WindowText, "#d9dee4", "#202225"},
      {QPalette::Base, "#181b1f", "#ffffff"},
      {QPalette::AlternateBase, "#1f2328", "#f2f2f2"},
      {QPalette::Text, "#f4f5f6", "#202225"},
      {QPalette::Button, "#262b31", "#e0e0e0"},
      {QPalette::ButtonText, "#d9dee4", "#202225"},
      {QPalette::BrightText, "#ffffff", "#ffffff"},
      {QPalette::Light, "#3a4047", "#ffffff"},
      {QPalette::Midlight, "#30363d", "#e6e6e6"},
      {QPalette::Mid, "#46505a", "#9e9e9e"},
      {QPalette::Dark, "#0f1114", "#7a7a7a"},
      {QPalette::Shadow, "#000000", "#4a4a4a"},
      {QPalette::Highlight, "#0e639c", "#0e639c"},
      {QPalette::HighlightedText, "#ffffff", "#ffffff"},
      {QPalette::ToolTipBase, "#202328", "#ffffe1"},
      {QPalette::ToolTipText, "#e7edf3", "#202225"},
      {QPalette::PlaceholderText, "#7d8790", "#7a7a7a"},
      {QPalette::Link, "#6cb4ee", "#0b57d0"},
      {QPalette::LinkVisited, "#b39ddb", "#6a1b9a"},
  };
  QPalette pal;
  // Without a colour group, setColor writes the active, inactive and disabled groups at once. A
  // window that loses focus therefore keeps its colours.
  for (const Role& r : roles)
    pal.setColor(r.role, QColor(QLatin1String(dark ? r.dark : r.classic)));
  // The greyed text must be set after the loop, which has just written the normal colour into the
  // disabled group as well. In the dark theme, Text is #f4f5f6 for all three groups at this point,
  // and only the disabled one then becomes #6f7880. Run the other way round, the loop would
  // overwrite it and disabled text would look enabled.
  const QColor disabled(QLatin1String(dark ? "#6f7880" : "#8a8a8a"));
  pal.setColor(QPalette::Disabled, QPalette::Text, disabled);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
  // Set only once the palette is complete, so widgets are told of a single change instead of one
  // for each role.
  QApplication::setPalette(pal);
  // Leaves the flag on the application object under a fixed name, where code holding nothing but
  // the application can read it. Before the first call the property is unset and reads as false,
  // the same as classic. Renaming it means changing each reader of that name too.
  if (QCoreApplication* app = QCoreApplication::instance())
    app->setProperty("marvendoEscuro", dark);
}

// Base sheet for the whole application; main sets it on the QApplication before the main window is
// built. Sheets set on a single dialog or button take precedence over it, and whatever they leave
// out, such as the "Segoe UI" 12px font of the "*" rule, still comes from here.
QString buildApplicationStyleSheet(bool dark) {
  // Created on the first call and kept until the program ends; later calls, for either theme, only
  // choose between the two stored texts.
  static const Par sheets(kAppDark, kAppClassic);
  return sheets(dark);
}

// Returns the green engineering look by itself. Set on a window, it replaces only the properties
// it names; the rest continues to come from the application sheet. panelDialogStyleSheet uses the
// same text as its second half, so an edit to these rules also changes the panel dialogs that use
// the joined sheet.
QString estiloEngenhariaJanela(bool dark) {
  static const Par sheets(kEngDark, kEngClassic);
  return sheets(dark);
}

// The panel look without engineering rules, which keeps the blue main button and the boxed,
// rounded tabs. Use it where those are wanted; panelDialogStyleSheet overrides both.
QString panelDialogStyleSheetBase(bool dark) {
  static const Par sheets(kPanelDark, kPanelClassic);
  return sheets(dark);
}

// Joins the panel and engineering sheets of one theme. A dark main button shows the effect: the
// panel half makes it #0e639c, then the engineering half, with an equally specific selector, turns
// it #2e7d32. Properties that only the panel half sets survive, such as the splitter handle colour
// and the padding of list items. Both joined texts are built on the first call, which also
// registers the images, since each half is fetched through a Par.
QString panelDialogStyleSheet(bool dark) {
  // Engineering rules come last so they win where both set the same property.
  static const QString sheets[2] = {
      panelDialogStyleSheetBase(false) + estiloEngenhariaJanela(false),
      panelDialogStyleSheetBase(true) + estiloEngenhariaJanela(true)};
  // The index follows the order of the initialiser above: 0 is classic, 1 is dark. Reordering the
  // two entries would swap the themes without any compile error.
  return sheets[dark ? 1 : 0];
}

// Returns a colour as "#rrggbb" text, which can be inserted in a style sheet or given to QColor.
// It is lighter than the background on dark and darker than it on classic, yet weaker than the
// normal text in both, so captions stay readable but secondary.
QString mutedCaptionColor(bool dark) {
  return QString::fromLatin1(dark ? "#aeb8c2" : "#5b6570");
}

// Sheet for a single tool button that should stand out from the flat ones of the application
// sheet. Fill, border, text colour and hover colours equal those of QComboBox#layerCombo in the
// same theme, so the two look alike side by side; change them together. The classic pressed rule
// also sets white text, because its normal text is dark and would be hard to read on the blue. The
// dark text is already white and needs no such rule.
QString accentToolButtonStyle(bool dark) {
  static const Par sheets(
      "QToolButton{background:#262b31;border:1px solid #454b52;border-radius:5px;padding:0 12px;"
      "color:#ffffff;font-weight:600;text-align:left;}"
      "QToolButton:hover{background:#30363d;border-color:#1683c5;}"
      "QToolButton:pressed{background:#0e639c;border-color:#3794ff;}",
      "QToolButton{background:#dddddd;border:1px solid #8f8f8f;border-radius:5px;padding:0 12px;"
      "color:#202225;font-weight:600;text-align:left;}"
      "QToolButton:hover{background:#c6c6c6;border-color:#1683c5;}"
      "QToolButton:pressed{background:#0e639c;border-color:#3794ff;color:#ffffff;}");
  return sheets(dark);
}

// Allocates a new style on each call and passes it to the caller. main gives it straight to
// QApplication::setStyle, which takes ownership; a caller that does not hand it on in that way has
// to delete it. The base there is Qt's Fusion style.
MdiTitleBarStyle* createMdiTitleBarStyle(QStyle* base) {
  return new MdiTitleBarStyle(base);
}
