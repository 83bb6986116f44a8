#include "pdf/PdfRender.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

#include <unistd.h>

#include "base/LibraryFileSafety.h"
#include "pdf/render/MarvendoPdfRender.h"

namespace PdfRender {

namespace {
const char* const kLibraryName = "libmarvendo-pdfrender.so";

struct Api {
  QLibrary library;
  mrvd_pdfrender_version_fn version = nullptr;
  mrvd_pdfrender_open_fn open = nullptr;
  mrvd_pdfrender_count_fn count = nullptr;
  mrvd_pdfrender_draw_fn draw = nullptr;
  mrvd_pdfrender_close_fn close = nullptr;
  bool usable = false;
  QString tried;  // candidates joined by ", "
  // The last document stays open, so moving between its sheets does not read it again.
  QMutex mutex;
  void* doc = nullptr;
  QString docPath;
  qint64 docSize = -1;
  QDateTime docTime;
};

Api* load() {
  auto* a = new Api;
  QStringList candidates;
  const QString env = qEnvironmentVariable("MARVENDO_PDFIUM");
  if (!env.isEmpty()) candidates << env;
  candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                    QLatin1String(kLibraryName);
  a->tried = candidates.join(QStringLiteral(", "));
  for (const QString& c : candidates) {
    if (!QFileInfo(c).isFile()) continue;
    // The renderer's code runs as this user: a file another account could change is passed
    // over, and the library is loaded from the descriptor that was checked (kept open, as
    // the library is never unloaded).
    const int fd = LibraryFileSafety::openSafe(c);
    if (fd < 0) continue;
    a->library.setFileName(LibraryFileSafety::descriptorPath(fd));
    if (a->library.load()) break;
    ::close(fd);
  }
  if (!a->library.isLoaded()) return a;
  a->version =
      reinterpret_cast<mrvd_pdfrender_version_fn>(a->library.resolve("mrvd_pdfrender_version"));
  a->open = reinterpret_cast<mrvd_pdfrender_open_fn>(a->library.resolve("mrvd_pdfrender_open"));
  a->count = reinterpret_cast<mrvd_pdfrender_count_fn>(a->library.resolve("mrvd_pdfrender_count"));
  a->draw = reinterpret_cast<mrvd_pdfrender_draw_fn>(a->library.resolve("mrvd_pdfrender_draw"));
  a->close = reinterpret_cast<mrvd_pdfrender_close_fn>(a->library.resolve("mrvd_pdfrender_close"));
  // Usable only with every entry point, and of the interface this program speaks.
  a->usable = a->version && a->open && a->count && a->draw && a->close &&
              a->version() == MRVD_PDFRENDER_INTERFACE;
  return a;
}

// Created once per process; never unloaded.
Api& api() {
  static Api* a = load();
  return *a;
}

// The open document for `path`, reopened when the file changed; null when unreadable.
void* documentFor(Api& a, const QString& path) {
  const QFileInfo fi(path);
  if (!fi.isFile()) return nullptr;
  const QString abs = fi.absoluteFilePath();
  const qint64 size = fi.size();
  const QDateTime time = fi.lastModified();
  if (a.doc && a.docPath == abs && a.docSize == size && a.docTime == time) return a.doc;
  if (a.doc) a.close(a.doc);
  a.doc = a.open(QFile::encodeName(abs).constData());
  a.docPath = abs;
  a.docSize = size;
  a.docTime = time;
  return a.doc;
}
}  // namespace

bool available(QString* why) {
  Api& a = api();
  if (!a.usable && why)
    *why = QStringLiteral("renderizador de PDF não encontrado (") + a.tried + QLatin1Char(')');
  return a.usable;
}

QString pathsTried() {
  return api().tried;
}

QImage renderPage(const QString& path, int page, const QSize& size) {
  Api& a = api();
  if (!a.usable || size.width() <= 0 || size.height() <= 0) return QImage();
  QMutexLocker lock(&a.mutex);
  void* doc = documentFor(a, path);
  if (!doc || page < 0 || page >= a.count(doc)) return QImage();
  QImage img(size, QImage::Format_RGB32);
  if (img.isNull()) return QImage();
  if (!a.draw(doc, page, img.bits(), img.width(), img.height(), img.bytesPerLine()))
    return QImage();
  return img;
}

qint64 pageCount(const QString& path) {
  Api& a = api();
  if (!a.usable) return 0;
  QMutexLocker lock(&a.mutex);
  void* doc = documentFor(a, path);
  return doc ? a.count(doc) : 0;
}

}  // namespace PdfRender
