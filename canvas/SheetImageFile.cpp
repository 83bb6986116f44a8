#include "canvas/SheetImageFile.h"

#include <QImageWriter>
#include <algorithm>

namespace SheetImageFile {

namespace {
// Qt's PNG writer takes a compression of 0 to 100 and maps it onto zlib's 0 to 9 (×9/91):
// 67 is level 6, zlib's own default.
constexpr int kPngCompression = 67;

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
  QImageWriter writer(path, jpeg ? QByteArrayLiteral("jpg") : QByteArrayLiteral("png"));
  if (jpeg)
    writer.setQuality(std::clamp(jpegQuality, 1, 100));
  else
    writer.setCompression(kPngCompression);
  const bool grey = !jpeg && image.format() != QImage::Format_Grayscale8 && allGrey(image);
  if (writer.write(grey ? image.convertToFormat(QImage::Format_Grayscale8) : image)) return true;
  if (error) *error = QStringLiteral("Não foi possível gravar a imagem: ") + writer.errorString();
  return false;
}

}  // namespace SheetImageFile
