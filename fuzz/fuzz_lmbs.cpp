// A forest project file read from arbitrary bytes, written back, processed and budgeted as the
// forest window does after opening it (nothing may crash or hang).
#include <QJsonDocument>
#include <QJsonObject>

#include "forest/Calculo.h"
#include "forest/Motor.h"
#include "forest/Projeto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QJsonDocument d = QJsonDocument::fromJson(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (!d.isObject()) return 0;
  const Lumbrasi::Projeto p = Lumbrasi::deJson(d.object());
  const Lumbrasi::Projeto q = Lumbrasi::deJson(Lumbrasi::paraJson(p));
  (void)QJsonDocument(Lumbrasi::paraJson(q)).toJson();
  (void)Lumbrasi::processar(p);
  (void)Lumbrasi::calcular(p, Lumbrasi::Orcamento::deJson(p.orcamento));
  return 0;
}
