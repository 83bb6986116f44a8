#pragma once
// Drives a real, shown canvas through QTest from a script of one event per line, and
// dumps what the canvas holds afterwards as JSON, for the tests of the canvas tools.
//
// Lines (blank lines and lines starting with # are skipped); a position is two pixel
// numbers, or "w" followed by two world numbers; modifiers are the words shift, ctrl:
//   press|release|move|click|dclick X Y [left|middle|right] [shift] [ctrl] [held]
//                                         (held: a move with the left button down)
//   drag X1 Y1 X2 Y2 [shift] [ctrl]       press, two moves, release
//   key NAME [shift] [ctrl]               a key: Escape, Enter, Return, Space, Backspace,
//                                         Delete, F3, F8, Shift, or one letter or digit
//   type TEXT                             typed text, one key per character
//   undo                                  Ctrl+Z
//   focusout                              the canvas loses the focus
//   context X Y                           a context-menu event at the position
//   call NAME [ARGS...]                   a canvas operation by name (see CanvasReplay.cpp)
#include <QJsonArray>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

#include "canvas/CadCanvas.h"

class CanvasReplay {
 public:
  explicit CanvasReplay(const QSize& size = QSize(800, 600));
  ~CanvasReplay();

  CadCanvas& canvas() { return *canvas_; }
  // Loads a drawing into the canvas; the view is then set with setView.
  bool load(const QString& path, QString* error = nullptr);
  // Pixels per metre and the pan: world (x, y) lies at (W/2 + panX + x·s, H/2 + panY − y·s).
  void setView(double scale, double panX, double panY);
  // Plays the script; false with the line and reason on the first line it cannot read.
  bool play(const QString& script, QString* error = nullptr);
  // documentToJson, the mode, the eight selection sets, undo and redo depth, modified
  // and the ordered log of the callbacks.
  QJsonObject dump();
  // Every callback of the canvas, in call order, as "name(args)".
  QStringList log;

 private:
  bool line(const QStringList& words, QString* error);
  std::unique_ptr<CadCanvas> canvas_;
};
