#pragma once
// The stream filters of the page reader, applied in the order the stream's /Filter names
// them, with their /DecodeParms: Flate and LZW (with the PNG and TIFF predictors),
// ASCII85, ASCIIHex and RunLength. Private to the PDF text reader.
#include <QByteArray>
#include <QByteArrayView>

#include "pdf/PdfObjetos.h"

namespace PdfText::interno {

// The data after every filter of `dict` (indirect /Filter and /DecodeParms looked up in
// `indice` when given). An image filter ends the chain with an empty result: no text is
// in there.
QByteArray decodificarStream(QByteArrayView dict, QByteArrayView dados, Orcamento& orc,
                             const IndicePdf* indice);

QByteArray decodeAsciiHex(QByteArrayView bytes);
QByteArray decodeRunLength(QByteArrayView bytes, qint64 limite);
QByteArray decodeLzw(QByteArrayView bytes, bool earlyChange, qint64 limite);
// Undoes a PNG (10 to 15) or TIFF (2) predictor; other values leave the data as they are.
QByteArray desfazerPreditor(const QByteArray& dados, int preditor, int cores, int bits,
                            int colunas);

}  // namespace PdfText::interno
