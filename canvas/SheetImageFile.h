#pragma once
// Writing a rendered sheet to an image file: PNG with deflate at zlib's level 6 (one grey
// channel when the sheet holds only greys), JPEG at the quality given, the kind chosen by the
// file's ending. Touches no widget, so a print can write
// its sheet on a worker thread while the window goes on.
#include <QImage>
#include <QString>

namespace SheetImageFile {

// True once the whole image is in `path`; else false with "Não foi possível gravar a imagem:
// " and the cause ("disco cheio", ...) in `error`. The file is opened by name: `path` is one
// no other account can reach (StagedFile::tempPath).
bool write(const QImage& image, const QString& path, int jpegQuality, QString* error);

}  // namespace SheetImageFile
