// Feeds arbitrary bytes to the DXF reader, as opening a DXF received from anyone would, and
// builds the drawing from what it read and writes it out again.
#include <QApplication>
#include <QByteArray>

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>

#include "canvas/CadCanvas.h"
#include "gis/DxfDrawing.h"
#include "gis/DxfExport.h"
#include "gis/DxfImport.h"

// Set up outside the inputs. The first lookup of the survey labels' font family, which the
// machine may not have, leaves a few hundred bytes inside fontconfig that nothing frees:
// that lookup is made here, with the leak checker looking away.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __lsan::ScopedDisabler lsanOff;
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_dxf_import";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    // The fonts every drawing uses are looked up once, before the inputs.
    DxfDrawing::Opened warm;
    DxfImport::importDxfData(
        "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n1\n1001\nMARVENDO\n1071\n0\n"
        "0\nTEXT\n1\nP\n1001\nMARVENDO\n1071\n0\n0\nTEXT\n1\nx\n0\nENDSEC\n",
        warm.result);
    CadCanvas c;
    DxfDrawing::apply(c, warm, QStringLiteral("/nonexistent/warm.dxf"));
    (void)DxfExport::build(c, false);
    return a;
  }();
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  DxfDrawing::Opened opened;
  QString error;
  // A small copy limit keeps block bombs within the fuzzer's memory.
  if (!DxfImport::importDxfData(bytes, opened.result, &error, 0, 200000)) return 0;
  // The drawing is built for results of a usual size; the reader has seen the big ones.
  DxfImport::Result& r = opened.result;
  if (r.polylines.size() + r.points.size() + r.texts.size() + r.hatches.size() > 20000) return 0;
  // Font families named by the file, and letters no loaded font has, send Qt to fontconfig,
  // whose caches the leak checker takes for leaks: the drawing is built with the default
  // font and plain letters. The reader has seen the texts as they were.
  for (DxfImport::Text& t : r.texts) {
    t.fontFamily.clear();
    for (QChar& ch : t.text)
      if (ch.unicode() > 0x7e && ch != QLatin1Char('\n')) ch = QLatin1Char('?');
  }
  CadCanvas canvas;
  canvas.resize(640, 480);
  DxfDrawing::apply(canvas, opened, QStringLiteral("/nonexistent/fuzz.dxf"));
  (void)canvas.drawingBounds();
  // And what was read goes out again as DXF, in both versions.
  (void)DxfExport::build(canvas, false);
  (void)DxfExport::build(canvas, true);
  return 0;
}
