// Point files from anywhere, read under each set of options, mapped and built: no crash, no
// hang, every row as wide as the table, no point beyond what the drawing can hold, and the
// same table, mapping, zone and points as the first reader (the test kit's reference).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "points/ImportPontos.h"
#include "tests/common/ImportPontosReferencia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QByteArray in =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), int(size - 1));
  ImportPontos::Opcoes o;
  const uint8_t k = data[0];
  const QChar seps[] = {QChar(), QChar(u'\t'), QChar(u';'), QChar(u','), QChar(u' ')};
  o.separador = seps[k % 5];
  o.decimal = (k >> 3) % 3;
  o.cabecalho = int((k >> 5) % 3) - 1;
  o.pular = (k >> 7) * 3;
  const ImportPontos::Tabela t = ImportPontos::ler(in, o);
  if (t.cabecalho.size() != t.colunas) abort();
  for (const QStringList& r : t.linhas)
    if (r.size() != t.colunas) abort();
  if (qint64(t.linhas.size()) * t.colunas > ImportPontos::kMaxCelulas) abort();
  const ImportPontos::Mapeamento m = ImportPontos::mapearAuto(t);
  if (int(m.papeis.size()) != t.colunas) abort();
  const int fuso = ImportPontos::fusoDoArquivo(t);
  const ImportPontos::Resultado r = ImportPontos::montar(t, m.papeis, fuso ? fuso : 23);
  for (const ImportPontos::Ponto& p : r.pontos)
    if (!std::isfinite(p.e) || !std::isfinite(p.n) || std::abs(p.e) > 1e9 || std::abs(p.n) > 1e9)
      abort();
  // Roles from the first cells' bytes, so the fuzzer also reaches odd mappings.
  std::vector<ImportPontos::Papel> papeis;
  for (size_t i = 1; i < size && papeis.size() < 8; ++i)
    papeis.push_back(ImportPontos::Papel(data[i] % 12));
  const QString diff = ImportPontosReferencia::comparar(in, o, {papeis}, {0, fuso ? fuso : 23});
  if (!diff.isEmpty()) {
    fprintf(stderr, "%s\n", diff.toUtf8().constData());
    abort();
  }
  return 0;
}
