// The status bar: the message area, the save busy bar, the question button, the six
// toggles F3-F8, the fixed cells and the CRS cell.
//
// The buttons hold the window's one state: a drawing that is created or becomes active takes
// all six, and every handler sets the drawing's flag to the button's state, so a button
// never shows the opposite of the drawing it acts on.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusToggles.h"
#include "mainwindow/UtmZone.h"

namespace {
// The member pointer lets one table drive the building of the buttons, their handlers and
// copyStatusToggles. The %1 in message is replaced by on or off.
struct ToggleRow {
  QToolButton* MainWindow::*member;
  const char* text;
  const char* toolTip;
  Qt::Key key;
  const char* message;
  const char* on;
  const char* off;
};

// Row order is the order of the buttons in the bar. A new row also needs its own branch in flagOf.
const ToggleRow kToggles[] = {
    {&MainWindow::snapToggle, "ADERÊNCIA (F3)", "", Qt::Key_F3, "Aderência: %1", "ligada",
     "desligada"},
    {&MainWindow::wideSnapToggle, "ADERÊNCIA AMPLA (F4)", "", Qt::Key_F4, "Aderência ampla: %1",
     "ligada", "desligada"},
    {&MainWindow::distanceToggle, "DISTÂNCIA (F5)",
     "Polilinha: mostra a distância do trecho junto do cursor; digite a metragem + Enter para "
     "lançar o trecho "
     "na direção do cursor",
     Qt::Key_F5, "Distância (F5): %1", "ligada — na polilinha, digite a metragem e Enter",
     "desligada"},
    {&MainWindow::nearestToggle, "NEA (F6)",
     "Aderência ao ponto mais próximo de uma linha — precisa de F3 ou F4 ligada também", Qt::Key_F6,
     "NEA (ponto mais próximo): %1", "ligado", "desligado"},
    {&MainWindow::perpToggle, "PERP (F7)",
     "Aderência perpendicular ao último ponto — só faz efeito desenhando uma polilinha, a partir "
     "do 2º ponto",
     Qt::Key_F7, "PERP (perpendicular): %1", "ligado", "desligado"},
    {&MainWindow::orthoToggle, "ORTHO (F8)", "", Qt::Key_F8, "Ortho: %1", "ligado", "desligado"},
};

// The last return takes whatever the tests above did not match, so a member without a branch would
// silently drive ortho.
bool* flagOf(CadCanvas& c, QToolButton* MainWindow::*member) {
  if (member == &MainWindow::snapToggle) return &c.snapEnabled;
  if (member == &MainWindow::wideSnapToggle) return &c.wideSnap;
  if (member == &MainWindow::distanceToggle) return &c.showSegmentLength;
  if (member == &MainWindow::nearestToggle) return &c.nearestSnap;
  if (member == &MainWindow::perpToggle) return &c.perpendicularSnap;
  return &c.ortho;
}

// The label has no parent until addPermanentWidget hands it to the status bar, which then owns it.
QLabel* cell(const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(QStringLiteral("statusCell"));
  return l;
}
}  // namespace

// Copies from the buttons to the drawing, never the other way, and writes no message. A button not
// built yet is skipped and leaves its flag as it was.
void copyStatusToggles(const MainWindow& w, CadCanvas& c) {
  for (const ToggleRow& row : kToggles)
    if (QToolButton* b = w.*row.member) *flagOf(c, row.member) = b->isChecked();
  c.update();
}

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  // The message area stays blank until the cursor is over a drawing (CursorPosition.h).

  saveProgressBar = new QProgressBar;
  saveProgressBar->setObjectName(QStringLiteral("saveProgressBar"));
  // Equal minimum and maximum make Qt draw a moving busy indicator instead of a percentage.
  saveProgressBar->setRange(0, 0);
  saveProgressBar->setTextVisible(false);
  saveProgressBar->setFixedSize(90, 18);
  // Hidden before it is added, because the status bar shows a widget that has not been explicitly
  // hidden.
  saveProgressBar->hide();
  bar->addPermanentWidget(saveProgressBar, 0);

  pergunteBarra = new QToolButton;
  pergunteBarra->setObjectName(QStringLiteral("pergunteBarra"));
  pergunteBarra->setText(QStringLiteral("?  Pergunte ao Marvendo…  (F1)"));
  pergunteBarra->setToolTip(
      QStringLiteral("Como fazer cada tarefa no Marvendo: passo a passo e o botão de cada "
                     "ferramenta (sem internet)"));
  pergunteBarra->setCursor(Qt::PointingHandCursor);
  pergunteBarra->setStyleSheet(
      QStringLiteral("QToolButton#pergunteBarra{border:1px solid "
                     "#4a7ab0;border-radius:9px;padding:1px 10px;color:#2a6fb0;"
                     "background:transparent;} "
                     "QToolButton#pergunteBarra:hover{background:rgba(74,122,176,0.15);}"));
  connect(pergunteBarra, &QToolButton::clicked, this, [this] { abrirPergunte(); });
  bar->addPermanentWidget(pergunteBarra, 0);

  for (const ToggleRow& row : kToggles) {
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("statusToggle"));
    b->setText(QString::fromUtf8(row.text));
    b->setCheckable(true);
    if (*row.toolTip) b->setToolTip(QString::fromUtf8(row.toolTip));
    bar->addPermanentWidget(b, 0);
    this->*row.member = b;
    const QString message = QString::fromUtf8(row.message);
    const QString on = QString::fromUtf8(row.on), off = QString::fromUtf8(row.off);
    // Shared by the click and the key, and run after the button has changed. It copies the state
    // instead of flipping the flag: F3 on an unchecked button checks it, then sets snapEnabled to
    // true and reports "Aderência: ligada". With no drawing only the message is written. The texts
    // are captured by value because the handler outlives this loop turn.
    auto apply = [this, member = row.member, message, on, off] {
      QToolButton* button = this->*member;
      if (CadCanvas* c = canvas()) {
        *flagOf(*c, member) = button->isChecked();
        c->update();
      }
      appendCommand(message.arg(button->isChecked() ? on : off));
    };
    // The clicked signal is not sent by setChecked, so the key handler below can change the button
    // without running apply twice.
    connect(b, &QToolButton::clicked, this, apply);
    auto* key = new QAction(this);
    key->setShortcut(QKeySequence(row.key));
    // With the application context the key also works while another window of the program is
    // active; addAction ties the shortcut to this window without a menu entry.
    key->setShortcutContext(Qt::ApplicationShortcut);
    addAction(key);
    const bool isDistance = row.member == &MainWindow::distanceToggle;
    connect(key, &QAction::triggered, this, [this, b, apply, isDistance] {
      CadCanvas* c = canvas();
      // Without a drawing five of the keys do nothing, while F5 still flips its button and
      // reports. Mouse clicks do not pass through this test.
      if (!c && !isDistance) return;
      b->setChecked(!b->isChecked());
      apply();
      // With a tool in use, F5 gives the focus to the drawing, so the length can be typed there
      // straight away. In the other cases the command line gets it.
      if (isDistance && c && c->toolMode != ToolMode::Idle)
        c->setFocus(Qt::ShortcutFocusReason);
      else
        focusCommandLine();
    });
  }

  bar->addPermanentWidget(cell(QStringLiteral("MODELO")), 0);
  bar->addPermanentWidget(cell(QStringLiteral("1:1 (m)")), 0);
  // Zero stands for no zone chosen yet and gives the text asking for one; a saved 23 gives "SIRGAS
  // 2000 / UTM 23S". The S is fixed in the text, so the number alone is stored.
  const int zone = savedUtmZone();
  crsLabel = cell(zone != 0 ? QStringLiteral("SIRGAS 2000 / UTM %1S").arg(zone)
                            : QStringLiteral("SIRGAS 2000 / escolher fuso"));
  crsLabel->setCursor(Qt::PointingHandCursor);
  crsLabel->setToolTip(QStringLiteral("Clique para escolher o fuso UTM do desenho (18S a 26S)"));
  bar->addPermanentWidget(crsLabel, 0);
}
