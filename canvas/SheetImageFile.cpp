#include "canvas/SheetImageFile.h"

#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>

#include "base/WriteCause.h"

namespace SheetImageFile {

namespace {
// Qt's PNG writer takes a compression of 0 to 100 and maps it onto zlib's 0 to 9 (×9/91):
// 67 is level 6, zlib's own default.
constexpr int kPngCompression = 67;

// The file the encoder writes into, keeping the error number of its first failing write:
// the encoders themselves only say that something went wrong ("Erro desconhecido").
class CauseKeepingFile : public QFile {
 public:
  explicit CauseKeepingFile(const QString& path) : QFile(path) {}
  int firstError = 0;
  qint64 meant = 0;  // bytes the encoder asked to write

 protected:
  qint64 writeData(const char* data, qint64 size) override {
    meant += size;
    errno = 0;
    const qint64 n = QFile::writeData(data, size);
    if (n != size && firstError == 0) firstError = errno ? errno : -1;
    return n;
  }
};

// True when every pixel is a grey (a sheet of black lines and text on white): such a sheet
// goes to the file as one channel instead of three.
bool allGrey(const QImage& image) {
  const QImage rgb = image.format() == QImage::Format_RGB888
                         ? image
                         : image.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* row = rgb.constScanLine(y);
    for (int x = 0; x < rgb.width(); ++x, row += 3)
      if (row[0] != row[1] || row[1] != row[2]) return false;
  }
  return true;
}
}  // namespace

bool write(const QImage& image, const QString& path, int jpegQuality, QString* error) {
  const QString lower = path.toLower();
  const bool jpeg = lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"));
  CauseKeepingFile file(path);
  QString cause;
  errno = 0;
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    QImageWriter writer(&file, jpeg ? QByteArrayLiteral("jpg") : QByteArrayLiteral("png"));
    if (jpeg)
      writer.setQuality(std::clamp(jpegQuality, 1, 100));
    else
      writer.setCompression(kPngCompression);
    const bool grey = !jpeg && image.format() != QImage::Format_Grayscale8 && allGrey(image);
    const bool written =
        writer.write(grey ? image.convertToFormat(QImage::Format_Grayscale8) : image);
    file.close();
    if (written && file.firstError == 0 && file.error() == QFileDevice::NoError) return true;
    cause = file.firstError > 0 ? WriteCause::fromErrno(file.firstError) : QString();
    // A count cut short without an error number: what the folder and the limits show.
    if (cause.isEmpty() && file.firstError != 0) cause = WriteCause::diagnose(path, file.meant + 1);
    if (cause.isEmpty()) cause = writer.errorString();
  } else {
    const int err = errno;
    cause = WriteCause::diagnose(path);
    if (cause.isEmpty())
      cause = err ? WriteCause::fromErrno(err) : WriteCause::ofFileError(file.error());
  }
  if (error) *error = QStringLiteral("Não foi possível gravar a imagem: %1.").arg(cause);
  return false;
}

}  // namespace SheetImageFile
