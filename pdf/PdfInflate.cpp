#include "pdf/PdfInflate.h"

#include "base/Inflate.h"

namespace PdfText::interno {

QByteArray inflateRaw(QByteArrayView dados) {
  QByteArray out;
  Inflate::Options opt;
  opt.maxOutput = kSaidaMaximaStream;
  opt.strictRepeats = true;  // a length repeat past the declared count ends the stream
  Inflate::decode(dados.data(), dados.size(), opt, &out, nullptr);
  return out;  // whatever was decoded before a fault or the limit
}

}  // namespace PdfText::interno
