// Runs the streaming drawing reader (in pieces of several sizes, from a single byte that
// grows to its line break up to the whole input) and the whole-document reader over the
// same bytes: all must refuse them with the same sentence or read the same document.
#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "canvas/CadCanvas.h"
#include "canvas/DrawingFile.h"

namespace {
// `piece` 0: the whole-document reader.
QByteArray outcome(qsizetype piece, const QByteArray& bytes) {
  const QString path = QStringLiteral("/nonexistent/fuzz.mrvd");
  CadCanvas canvas;
  QString error;
  const bool ok = piece ? MrvdDrawingFile::read(canvas, bytes, path, &error, piece)
                        : MrvdDrawingFile::readViaDom(canvas, bytes, path, &error);
  if (!ok) return "refused: " + error.toUtf8();
  QByteArray out = QJsonDocument(canvas.documentToJson(path)).toJson(QJsonDocument::Indented);
  out += canvas.currentLayer.toUtf8() + ' ' + canvas.currentColor.name(QColor::HexArgb).toUtf8() +
         ' ' + canvas.layerOrder.join(QLatin1Char('|')).toUtf8() + ' ' +
         canvas.readLosses.sentence().toUtf8();
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_drawing_differential";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QByteArray reference = outcome(0, bytes);
  for (const qsizetype piece : {qsizetype(1), qsizetype(16), qsizetype(256), qsizetype(1) << 20}) {
    const QByteArray streamed = outcome(piece, bytes);
    if (streamed != reference) {
      std::fprintf(stderr,
                   "readers differ (pieces of %lld bytes)\n--- reference\n%s\n--- streamed\n%s\n",
                   (long long)piece, reference.constData(), streamed.constData());
      std::abort();
    }
  }
  return 0;
}
