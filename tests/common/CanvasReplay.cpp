/*
 * Turns a text script into Qt events and direct calls on a real canvas and keeps what the canvas
 * reports back as strings in one log. The constructor ties the canvas callbacks to that log. After
 * load and setView, play cuts the script into lines and passes the words of each to line, which
 * acts on the canvas before it returns. dump then reads the state that has built up. Canvas, tool
 * mode and log carry over from one play call to the next, so the order of calls matters, and
 * setView has to come before a script that names positions.
 */
#include "tests/common/CanvasReplay.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QJsonDocument>
#include <QtTest>

#include <set>

namespace {
// A std::set iterates in ascending order, so equal selections give equal arrays whatever the order
// in which the objects were picked.
QJsonArray setJson(const std::set<int>& s) {
  QJsonArray a;
  for (int i : s) a.append(i);
  return a;
}

// 17 significant digits are enough to restore a double exactly, so two logged points read the same
// only when their coordinates are the same numbers.
QString pointText(const QPointF& p) {
  return QStringLiteral("%1,%2").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
}

// Names match with their exact case. Key_unknown is the failure value, which line turns into an
// error instead of sending a key.
Qt::Key keyByName(const QString& n) {
  static const QHash<QString, Qt::Key> keys{{"Escape", Qt::Key_Escape},
                                            {"Enter", Qt::Key_Enter},
                                            {"Return", Qt::Key_Return},
                                            {"Space", Qt::Key_Space},
                                            {"Backspace", Qt::Key_Backspace},
                                            {"Delete", Qt::Key_Delete},
                                            {"F3", Qt::Key_F3},
                                            {"F8", Qt::Key_F8},
                                            {"Shift", Qt::Key_Shift},
                                            {"Comma", Qt::Key_Comma},
                                            {"Period", Qt::Key_Period}};
  if (keys.contains(n)) return keys.value(n);
  // Qt's codes for Latin letters and digits equal the Unicode code of the upper-case character:
  // "z" becomes 0x5A, which is Qt::Key_Z.
  if (n.size() == 1 && n.at(0).isLetterOrNumber()) return Qt::Key(n.at(0).toUpper().unicode());
  return Qt::Key_unknown;
}
}  // namespace

// The callbacks capture this, so the object has to stay where it was built. The unique_ptr member
// rules out copies and the declared destructor keeps the compiler from adding a move.
CanvasReplay::CanvasReplay(const QSize& size) : canvas_(std::make_unique<CadCanvas>()) {
  CadCanvas& c = *canvas_;
  c.resize(size);
  c.show();
  c.activateWindow();
  c.setFocus();
  // Runs the event loop until the window system has exposed the window, or QTest's timeout passes,
  // so that the script starts on a shown canvas.
  QTest::qWaitForWindowExposed(&c);
  c.focusCommandLineCallback = [this] { log << QStringLiteral("focusCommandLine()"); };
  c.textCallback = [this](const QString& t) { log << QStringLiteral("text(%1)").arg(t); };
  c.selectionChangedCallback = [this] { log << QStringLiteral("selectionChanged()"); };
  c.scaleRequestCallback = [this] { log << QStringLiteral("scaleRequest()"); };
  c.joinRequestCallback = [this] { log << QStringLiteral("joinRequest()"); };
  c.blockDefineRequestCallback = [this] { log << QStringLiteral("blockDefineRequest()"); };
  c.contextMenuCallback = [this](const QPoint& p) {
    log << QStringLiteral("contextMenu(%1,%2)").arg(p.x()).arg(p.y());
  };
  // Makes one logging callback per name. The lambda keeps the bare pointer, so name has to be a
  // string literal or something else that outlives the canvas.
  auto edit = [this](const char* name) {
    return [this, name](int i) { log << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); };
  };
  c.editSurveyPointCallback = edit("editSurveyPoint");
  c.editTableCallback = edit("editTable");
  c.perimeterInfoCallback = edit("perimeterInfo");
  c.editTextLabelCallback = edit("editTextLabel");
  c.editHatchCallback = edit("editHatch");
  c.editInfoBlockCallback = edit("editInfoBlock");
}

CanvasReplay::~CanvasReplay() = default;

bool CanvasReplay::load(const QString& path, QString* error) {
  return canvas_->loadFromFile(path, error);
}

// Writes the view fields directly and only queues a repaint. By the formula in the header, an 800
// × 600 canvas at scale 2 without pan has world (10, 5) at pixel (400 + 20, 300 − 10) = (420,
// 290).
void CanvasReplay::setView(double scale, double panX, double panY) {
  canvas_->viewScale = scale;
  canvas_->panX = panX;
  canvas_->panY = panY;
  canvas_->update();
}

// Stops at the first line that fails. What the earlier lines did to the canvas and the log stays.
bool CanvasReplay::play(const QString& script, QString* error) {
  int n = 0;
  for (const QString& raw : script.split(QLatin1Char('\n'))) {
    // Counted before blank and comment lines are skipped, so the number in an error is the line's
    // place in the script, starting at 1.
    ++n;
    const QString l = raw.trimmed();
    if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
    QString why;
    if (!line(l.split(QLatin1Char(' '), Qt::SkipEmptyParts), &why)) {
      // The line and the reason go into one arg call, which fills both markers in a single pass,
      // so a "%3" inside the script line is not taken for a marker.
      if (error) *error = QStringLiteral("linha %1 (%2): %3").arg(n).arg(l, why);
      return false;
    }
  }
  return true;
}

// Carries out one line, already split into words. The failing branches write to error without
// testing it, so the caller has to pass a string, as play does.
bool CanvasReplay::line(const QStringList& w, QString* error) {
  CadCanvas& c = *canvas_;
  const QString cmd = w.value(0);
  Qt::KeyboardModifiers mods;
  Qt::MouseButton button = Qt::LeftButton;
  // Modifier and button words count anywhere in the line, in lower case only: "key Shift" presses
  // that key without adding the modifier. When both middle and right are present, right wins
  // because it is tested last.
  if (w.contains(QStringLiteral("shift"))) mods |= Qt::ShiftModifier;
  if (w.contains(QStringLiteral("ctrl"))) mods |= Qt::ControlModifier;
  if (w.contains(QStringLiteral("middle"))) button = Qt::MiddleButton;
  if (w.contains(QStringLiteral("right"))) button = Qt::RightButton;
  // A position from word k on; sets `used` to the words it took.
  auto position = [&](int k, int* used) -> std::optional<QPointF> {
    bool world = w.value(k) == QStringLiteral("w");
    if (world) ++k;
    bool ok1 = false, ok2 = false;
    const double x = w.value(k).toDouble(&ok1), y = w.value(k + 1).toDouble(&ok2);
    if (!ok1 || !ok2) return std::nullopt;
    if (used) *used = world ? 3 : 2;
    return world ? c.toScreen(QPointF(x, y)) : QPointF(x, y);
  };
  // Sends the event directly and keeps fractions of a pixel, which the QTest calls with their
  // whole-pixel positions cannot. b is the button that caused the event, NoButton for a move, and
  // held is the set that is down during it.
  auto mouse = [&](QEvent::Type type, const QPointF& p, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent ev(type, p, c.mapToGlobal(p), b, held, mods);
    QApplication::sendEvent(&c, &ev);
  };
  if (cmd == "press" || cmd == "release" || cmd == "move" || cmd == "click" || cmd == "dclick" ||
      cmd == "context") {
    const auto p = position(1, nullptr);
    if (!p) return *error = QStringLiteral("posição inválida"), false;
    // A world position can fall between pixels; toPoint rounds it to the nearest one for the QTest
    // calls, while moves use the unrounded position.
    const QPoint ip = p->toPoint();
    if (cmd == "press")
      QTest::mousePress(&c, button, mods, ip);
    else if (cmd == "release")
      QTest::mouseRelease(&c, button, mods, ip);
    else if (cmd == "move")
      mouse(QEvent::MouseMove, *p, Qt::NoButton,
            w.contains(QStringLiteral("held")) ? Qt::MouseButtons(Qt::LeftButton)
                                               : QGuiApplication::mouseButtons());
    else if (cmd == "click")
      QTest::mouseClick(&c, button, mods, ip);
    else if (cmd == "dclick") {
      // Follows the sequence Qt itself delivers: the second press of a double click arrives as
      // MouseButtonDblClick, followed by its own release.
      QTest::mousePress(&c, button, mods, ip);
      QTest::mouseRelease(&c, button, mods, ip);
      mouse(QEvent::MouseButtonDblClick, *p, button, button);
      QTest::mouseRelease(&c, button, mods, ip);
    } else {
      QContextMenuEvent ev(QContextMenuEvent::Mouse, ip, c.mapToGlobal(ip), mods);
      QApplication::sendEvent(&c, &ev);
    }
    return true;
  }
  if (cmd == "drag") {
    int used = 0;
    const auto a = position(1, &used);
    // The second position starts after the words the first one took: in "drag w 0 0 100 50" the
    // first takes three, so the second is read from word 4.
    const auto b = a ? position(1 + used, nullptr) : std::nullopt;
    if (!a || !b) return *error = QStringLiteral("posição inválida"), false;
    QTest::mousePress(&c, Qt::LeftButton, mods, a->toPoint());
    // The move to the midpoint gives the tool a step on the way: from (100, 100) to (200, 140) the
    // canvas sees (150, 120) first and then the end point.
    mouse(QEvent::MouseMove, (*a + *b) / 2, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, *b, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&c, Qt::LeftButton, mods, b->toPoint());
    return true;
  }
  if (cmd == "key") {
    const Qt::Key k = keyByName(w.value(1));
    if (k == Qt::Key_unknown) return *error = QStringLiteral("tecla desconhecida"), false;
    QTest::keyClick(&c, k, mods);
    return true;
  }
  if (cmd == "type") {
    // The line was split at spaces, so the text is put together again with single ones: "type a
    // b" types "a b".
    QTest::keyClicks(&c, w.mid(1).join(QLatin1Char(' ')));
    return true;
  }
  if (cmd == "undo") {
    QTest::keySequence(&c, QKeySequence::Undo);
    return true;
  }
  if (cmd == "focusout") {
    // Only the event is sent. The focus itself does not move, so key lines that follow still reach
    // the canvas.
    QFocusEvent ev(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&c, &ev);
    return true;
  }
  if (cmd == "call") {
    const QString name = w.value(1);
    if (name == "startPolyline")
      c.startPolyline();
    else if (name == "startMove")
      log << QStringLiteral("startMove=%1").arg(c.startMove());
    else if (name == "startCopy")
      c.startCopy();
    else if (name == "startRotate")
      c.startRotate();
    else if (name == "cancelCommand")
      c.cancelCommand();
    else if (name == "toggleSnap")
      c.toggleSnap();
    else if (name == "toggleWideSnap")
      c.toggleWideSnap();
    else if (name == "toggleNearestSnap")
      c.toggleNearestSnap();
    else if (name == "togglePerpendicularSnap")
      c.togglePerpendicularSnap();
    else if (name == "toggleOrtho")
      c.toggleOrtho();
    else if (name == "stepBackOrUndo")
      c.stepBackOrUndo();
    else if (name == "redo")
      c.redo();
    else if (name == "submitTypedPoint") {
      // Both words have to parse before anything is submitted; otherwise the canvas is left
      // untouched.
      bool ok1 = false, ok2 = false;
      const QPointF p(w.value(2).toDouble(&ok1), w.value(3).toDouble(&ok2));
      if (!ok1 || !ok2) return *error = QStringLiteral("ponto inválido"), false;
      log << QStringLiteral("submitTypedPoint=%1").arg(c.submitTypedPoint(p));
    } else if (name == "startPointPick") {
      // The point pick's own start belongs to its tool; the replay arms mode 37 with
      // logging callbacks as that start would.
      c.cancelCommand();
      // cancelCommand runs before the mode is assigned, so it acts on the tool that was active
      // until now and not on the pick being armed.
      c.pointPickDoneCallback = [this](const QPointF& p) {
        log << QStringLiteral("pointPickDone(%1)").arg(pointText(p));
      };
      c.pointPickCancelCallback = [this] { log << QStringLiteral("pointPickCancel()"); };
      c.toolMode = 37;
    } else if (name == "startPolylinePick") {
      c.cancelCommand();
      // The log gets only the picked point; the vertices handed over with it are left out.
      c.polylinePickDoneCallback = [this](const std::vector<QPointF>&, const QPointF& p) {
        log << QStringLiteral("polylinePickDone(%1)").arg(pointText(p));
      };
      c.polylinePickCancelCallback = [this] { log << QStringLiteral("polylinePickCancel()"); };
      c.toolMode = 9;
    } else if (name == "pickPrintWindow") {
      c.cancelCommand();
      c.printWindowDoneCallback = [this](QRectF r, bool ok) {
        log << QStringLiteral("printWindowDone(%1,%2,%3,%4,%5)")
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(ok);
      };
      c.toolMode = 20;
    } else if (name == "startMeshBoundaryPick") {
      c.cancelCommand();
      c.meshBoundaryDoneCallback = [this](int i, const std::vector<int>&) {
        log << QStringLiteral("meshDone(%1)").arg(i);
      };
      c.meshBoundaryCancelCallback = [this] { log << QStringLiteral("meshCancel()"); };
      c.toolMode = 38;
    } else if (name == "setMode") {
      // Assigns the mode without cancelling the running tool first. toInt returns 0 for a missing
      // or unreadable number, so such a line selects mode 0.
      c.toolMode = w.value(2).toInt();
    } else {
      return *error = QStringLiteral("operação desconhecida"), false;
    }
    return true;
  }
  return *error = QStringLiteral("linha desconhecida"), false;
}

// Reads the state without clearing the log, so a second dump holds the earlier entries again,
// followed by the new ones.
QJsonObject CanvasReplay::dump() {
  CadCanvas& c = *canvas_;
  QJsonObject o;
  o.insert(QStringLiteral("document"), c.documentToJson(QString()));
  o.insert(QStringLiteral("mode"), c.toolMode);
  QJsonObject sel;
  sel.insert(QStringLiteral("polylines"), setJson(c.selectedObjects));
  sel.insert(QStringLiteral("tables"), setJson(c.selectedTables));
  sel.insert(QStringLiteral("textLabels"), setJson(c.selectedTextLabels));
  sel.insert(QStringLiteral("surveyPoints"), setJson(c.selectedSurveyPoints));
  sel.insert(QStringLiteral("hatches"), setJson(c.selectedHatches));
  sel.insert(QStringLiteral("images"), setJson(c.selectedImages));
  sel.insert(QStringLiteral("rasters"), setJson(c.selectedRasters));
  sel.insert(QStringLiteral("infoBlocks"), setJson(c.selectedInfoBlocks));
  o.insert(QStringLiteral("selection"), sel);
  o.insert(QStringLiteral("undo"), c.undoDepth());
  o.insert(QStringLiteral("redo"), c.redoDepth());
  o.insert(QStringLiteral("modified"), c.modified);
  o.insert(QStringLiteral("log"), QJsonArray::fromStringList(log));
  return o;
}
