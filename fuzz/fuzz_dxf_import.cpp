// Feeds arbitrary bytes to the DXF reader, as opening a DXF received from anyone would, and
// builds the drawing from what it read.
#include <QApplication>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "canvas/CadCanvas.h"
#include "gis/DxfDrawing.h"
#include "gis/DxfImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_dxf_import";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  DxfDrawing::Opened opened;
  QString error;
  // A small copy limit keeps block bombs within the fuzzer's memory.
  if (!DxfImport::importDxfData(bytes, opened.result, &error, 0, 200000)) return 0;
  // The drawing is built for results of a usual size; the reader has seen the big ones.
  const DxfImport::Result& r = opened.result;
  if (r.polylines.size() + r.points.size() + r.texts.size() + r.hatches.size() > 20000) return 0;
  CadCanvas canvas;
  canvas.resize(640, 480);
  DxfDrawing::apply(canvas, opened, QStringLiteral("/nonexistent/fuzz.dxf"));
  (void)canvas.drawingBounds();
  return 0;
}
