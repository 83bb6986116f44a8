// Feeds arbitrary bytes to the drawing reader, then fits the view and writes the
// document back, as opening a drawing received by e-mail would.
#include <QApplication>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "canvas/CadCanvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_drawing_reader";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
  CadCanvas canvas;
  canvas.resize(640, 480);
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QString error;
  if (canvas.documentFromJson(bytes, QStringLiteral("/nonexistent/fuzz.mrvd"), &error)) {
    canvas.zoomExtents();
    (void)canvas.drawingBounds();
    (void)canvas.orderedLayers();
    (void)canvas.purgeCandidates();
    (void)canvas.documentToJson(QStringLiteral("/nonexistent/fuzz.mrvd"));
  }
  return 0;
}
