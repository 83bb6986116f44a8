#pragma once
// Flate streams of PDF files: raw DEFLATE data decoded with the policy the text reader
// needs. It never fails: on bad or truncated data, or once the output passes 64 MiB, it
// returns what it decoded so far.
#include <QByteArray>
#include <QByteArrayView>

namespace PdfText::interno {

constexpr qint64 kSaidaMaximaStream = qint64(64) << 20;

QByteArray inflateRaw(QByteArrayView dados);

}  // namespace PdfText::interno
