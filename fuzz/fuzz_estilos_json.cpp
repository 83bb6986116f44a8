// A styles file or setting read from arbitrary bytes, then written back and painted
// as a small preview (values read from outside must never hang or crash the painter).
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSize>

#include "symbology/Simbologia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char nome[] = "fuzz";
  static char* argv[] = {nome, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  const QJsonDocument d = QJsonDocument::fromJson(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  QJsonArray a = d.isArray() ? d.array() : QJsonArray{d.object()};
  int n = 0;
  for (const QJsonValue& v : a) {
    if (++n > 4) break;
    const Simbologia::Simbolo s = Simbologia::fromJson(v.toObject());
    (void)Simbologia::toJson(s);
    (void)Simbologia::previa(s, QSize(40, 24), s.poligono, Qt::white);
  }
  return 0;
}
