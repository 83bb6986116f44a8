#pragma once
// Text of 8-bit files as Windows writes them: bytes 0x80-0x9F are Windows-1252 (the en dash,
// curly quotes, the euro sign), every other byte is Latin-1. The five bytes that Windows-1252
// leaves undefined keep their Latin-1 code points.
#include <QByteArrayView>
#include <QString>

namespace Cp1252 {

QString decode(QByteArrayView bytes);

// The byte of `c`, or -1 when Windows-1252 has none (a character beyond it, or a C1 control
// whose byte reads back as another character). The five undefined bytes map to themselves.
int byteOf(QChar c);

// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString decodeUtf8OrCp1252(QByteArrayView bytes);

}  // namespace Cp1252
