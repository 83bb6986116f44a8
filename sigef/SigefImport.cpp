/*
 * Reads semicolon-separated exports into one shared Result, finding columns by header name rather
 * than position. classifyCsv looks at the first line alone to tell which reader suits a file. Each
 * of the three readers loads its file through lerLinhas, lets lido turn a failed load into an
 * error text, and then locates its columns. Unusable vertex and boundary rows leave a warning and
 * are skipped, while a missing key column ends the reader with false. The QR code comes from the
 * first vertex or parcel row that supplies one.
 */
#include "sigef/SigefImport.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "base/Cp1252.h"

namespace SigefImport {
namespace {

// Lines of a CSV export, header first. Exports are UTF-8; a file that is not valid
// UTF-8 was saved by a spreadsheet program on Windows and is read as Windows-1252, so that
// names with accents and dashes arrive intact. A file above the import's limit is not read:
// `grande` holds its size then.
struct Linhas {
  // Three outcomes: aberto false means the file did not open; grande above 0 means it was too
  // large, with linhas empty; otherwise linhas holds the text, and is empty for an empty file.
  bool aberto = false;
  qint64 grande = 0;
  QStringList linhas;
};

Linhas lerLinhas(const QString& path) {
  Linhas r;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return r;
  r.aberto = true;
  if (f.size() > kLimiteCsv) {
    r.grande = f.size();
    return r;
  }
  // A file that grew since it was measured is read only up to the limit, and refused.
  const QByteArray bytes = f.read(kLimiteCsv + 1);
  if (bytes.size() > kLimiteCsv) {
    r.grande = bytes.size();
    return r;
  }
  QString texto = Cp1252::decodeUtf8OrCp1252(bytes);
  // A byte order mark left in place would become part of the first column name, and the exact
  // match in Colunas would miss that column.
  if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
  // Splitting an empty text would give one empty line; returning here keeps linhas empty, which
  // the readers report as an empty file.
  if (texto.isEmpty()) return r;
  r.linhas = texto.split(QLatin1Char('\n'));
  // A final line feed ends the last line; it does not start an empty one.
  if (r.linhas.size() > 1 && r.linhas.last().isEmpty()) r.linhas.removeLast();
  for (QString& l : r.linhas)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  return r;
}

QStringList splitCsvLine(const QString& line) {
  QStringList campos = line.split(QLatin1Char(';'));
  // Drops one blank field at the end, the one a closing semicolon creates: "a;b;" gives two
  // fields, and "a;;" gives "a" and an empty one. Rows may thus be shorter than the header, which
  // campo allows for.
  if (!campos.isEmpty() && campos.last().trimmed().isEmpty()) campos.removeLast();
  return campos;
}

// Accepts a decimal comma or point: "0,05" gives 0.05. With a thousands separator, "1.234,5" turns
// into "1.234.5", which does not parse and gives 0.0, as a blank field does.
double toNumber(const QString& campo) {
  QString t = campo.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  // "nan" and "inf" are no measurements; they read as unreadable numbers.
  return ok && std::isfinite(v) ? v : 0.0;
}

// A blank or unreadable index gives 0, which sorts ahead of the positive ones.
int toIndice(const QString& campo) {
  bool ok = false;
  const int v = campo.trimmed().toInt(&ok, 10);
  return ok ? v : 0;
}

// Longitude comes first, as x does in WKT: "POINT (-51.5 -27.25)" gives lon -51.5 and lat -27.25.
// A decimal comma or a third coordinate does not match. lon and lat are written only on a match.
bool parseWktPoint(const QString& texto, double& lon, double& lat) {
  static const QRegularExpression re(QStringLiteral(
      "POINT\\s*\\(\\s*(-?[0-9]+(?:\\.[0-9]+)?)\\s+(-?[0-9]+(?:\\.[0-9]+)?)\\s*\\)"));
  const QRegularExpressionMatch m = re.match(texto);
  if (!m.hasMatch()) return false;
  lon = m.captured(1).toDouble();
  lat = m.captured(2).toDouble();
  return true;
}

class Colunas {
 public:
  explicit Colunas(const QString& header) : nomes_(splitCsvLine(header)) {}
  // Matches the whole name, case included, and gives -1 for an absent column; the readers pass
  // that -1 on to campo.
  int indice(const char* nome) const { return int(nomes_.indexOf(QLatin1String(nome))); }

 private:
  QStringList nomes_;
};

// An index of -1 or past the end of a short row gives an empty text, so optional columns need no
// check of their own and end up as empty texts or zeros.
QString campo(const QStringList& campos, int i) {
  return i >= 0 && i < campos.size() ? campos.at(i) : QString();
}

bool falha(QString* error, const QString& msg) {
  if (error) *error = msg;
  return false;
}

// The refusal of an unreadable or too large file; true when the file was read.
bool lido(const Linhas& arq, const QString& qual, QString* error) {
  if (!arq.aberto)
    return falha(error, QStringLiteral("Não foi possível abrir o arquivo de %1.").arg(qual));
  // The size is rounded up to whole MiB, so a file one byte over the limit is reported as 65 MiB
  // against 64, not as 64 against 64.
  if (arq.grande > 0)
    return falha(error, QStringLiteral("O arquivo de %1 tem %2 MiB; o limite para importar do "
                                       "SIGEF é %3 MiB.")
                            .arg(qual)
                            .arg((arq.grande + (1 << 20) - 1) >> 20)
                            .arg(kLimiteCsv >> 20));
  return true;
}

}  // namespace

int classifyCsv(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // At most 4096 bytes of the first line are read, so the size limit of the readers plays no part
  // here.
  QString linha = QString::fromUtf8(f.readLine(4096)).toUpper();
  linha.remove(QChar(0xFEFF));
  // These are substring tests, and their order matters: the loose NOME test comes last, so a
  // vertex or boundary header that also contains NOME is still recognised by its own columns.
  if (linha.contains(QLatin1String("TIPO_VERTICE"))) return 1;
  if (linha.contains(QLatin1String("DO_VERTICE")) && linha.contains(QLatin1String("AO_VERTICE")))
    return 2;
  if (linha.contains(QLatin1String("NOME")) || linha.contains(QLatin1String("DENOMINACAO")))
    return 3;
  return 0;
}

bool parseVerticesCsv(const QString& path, Result& result, QString* error) {
  const Linhas arq = lerLinhas(path);
  if (!lido(arq, QStringLiteral("Vértices"), error)) return false;
  if (arq.linhas.isEmpty()) return falha(error, QStringLiteral("Arquivo de Vértices vazio."));
  const Colunas col(arq.linhas.first());
  const int cQr = col.indice("QRCODE"), cCod = col.indice("CODIGO");
  const int cMet = col.indice("METODO_POSICIONAMENTO"), cTipo = col.indice("TIPO_VERTICE");
  const int cSx = col.indice("SIGMA_X"), cSy = col.indice("SIGMA_Y"), cSz = col.indice("SIGMA_Z");
  const int cLado = col.indice("LADO"), cInd = col.indice("INDICE"), cZ = col.indice("Z");
  const int cGeo = col.indice("GEOMETRIA_WKT");
  // Only the code and the geometry are required; the other columns may be absent.
  if (cCod < 0 || cGeo < 0)
    return falha(error, QStringLiteral("O arquivo de Vértices não tem as colunas esperadas "
                                       "(CODIGO/GEOMETRIA_WKT). Confira se é o arquivo certo."));
  for (qsizetype i = 1; i < arq.linhas.size(); ++i) {
    const QString& linha = arq.linhas.at(i);
    if (linha.trimmed().isEmpty()) continue;
    const qint64 numero = i + 1;
    const QStringList c = splitCsvLine(linha);
    Vertex v;
    if (!parseWktPoint(campo(c, cGeo), v.longitude, v.latitude)) {
      result.avisos
          << QStringLiteral("Vértices.csv, linha %1: geometria inválida — ignorada.").arg(numero);
      continue;
    }
    v.codigo = campo(c, cCod).trimmed();
    if (v.codigo.isEmpty()) {
      result.avisos << QStringLiteral("Vértices.csv, linha %1: sem código — ignorada.").arg(numero);
      continue;
    }
    v.metodoPosicionamento = campo(c, cMet).trimmed();
    v.tipoVertice = campo(c, cTipo).trimmed();
    v.sigmaX = toNumber(campo(c, cSx));
    v.sigmaY = toNumber(campo(c, cSy));
    v.sigmaZ = toNumber(campo(c, cSz));
    v.lado = campo(c, cLado).trimmed();
    v.indice = toIndice(campo(c, cInd));
    if (cZ >= 0) v.altitude = toNumber(campo(c, cZ));
    // The first non-empty code stays, whether it came from an earlier row or from a reader that
    // ran before on the same result.
    if (cQr >= 0 && result.qrcode.isEmpty()) result.qrcode = campo(c, cQr).trimmed();
    result.vertices.push_back(v);
  }
  // Stable, so rows with equal indices keep their file order. Without an INDICE column every row
  // read here has index 0 and the order of the file stands.
  std::stable_sort(result.vertices.begin(), result.vertices.end(),
                   [](const Vertex& a, const Vertex& b) { return a.indice < b.indice; });
  // Counted after the bad rows are dropped: four rows with two skipped fail here. The vertices and
  // warnings gathered so far stay in result even though the reader returns false.
  if (result.vertices.size() < 3)
    return falha(
        error, QStringLiteral("O arquivo de Vértices precisa ter pelo menos 3 vértices válidos."));
  return true;
}

// Works row by row like parseVerticesCsv but asks for no minimum: a file with just its header
// succeeds and adds no stretch.
bool parseLimitesCsv(const QString& path, Result& result, QString* error) {
  const Linhas arq = lerLinhas(path);
  if (!lido(arq, QStringLiteral("Limites"), error)) return false;
  if (arq.linhas.isEmpty()) return falha(error, QStringLiteral("Arquivo de Limites vazio."));
  const Colunas col(arq.linhas.first());
  const int cDo = col.indice("DO_VERTICE"), cAo = col.indice("AO_VERTICE");
  const int cTipo = col.indice("TIPO"), cAz = col.indice("AZIMUTE");
  const int cComp = col.indice("COMPRIMENTO"), cConf = col.indice("CONFRONTANTE_DESC");
  const int cLado = col.indice("LADO"), cInd = col.indice("INDICE");
  if (cDo < 0 || cAo < 0)
    return falha(error, QStringLiteral("O arquivo de Limites não tem as colunas esperadas "
                                       "(DO_VERTICE/AO_VERTICE). Confira se é o arquivo certo."));
  for (qsizetype i = 1; i < arq.linhas.size(); ++i) {
    const QString& linha = arq.linhas.at(i);
    if (linha.trimmed().isEmpty()) continue;
    const QStringList c = splitCsvLine(linha);
    Edge e;
    e.doVertice = campo(c, cDo).trimmed();
    e.aoVertice = campo(c, cAo).trimmed();
    // A stretch is identified by its two end codes, so a row lacking either is dropped; the other
    // fields may be blank.
    if (e.doVertice.isEmpty() || e.aoVertice.isEmpty()) {
      result.avisos << QStringLiteral(
                           "Limites.csv, linha %1: sem vértice de origem/destino — ignorada.")
                           .arg(qint64(i + 1));
      continue;
    }
    e.tipo = campo(c, cTipo).trimmed();
    e.azimute = toNumber(campo(c, cAz));
    e.comprimento = toNumber(campo(c, cComp));
    e.confrontante = campo(c, cConf).trimmed();
    e.lado = campo(c, cLado).trimmed();
    e.indice = toIndice(campo(c, cInd));
    result.limites.push_back(e);
  }
  std::stable_sort(result.limites.begin(), result.limites.end(),
                   [](const Edge& a, const Edge& b) { return a.indice < b.indice; });
  return true;
}

bool parsePoligonoCsv(const QString& path, Result& result, QString* error) {
  const Linhas arq = lerLinhas(path);
  if (!lido(arq, QStringLiteral("Polígono"), error)) return false;
  if (arq.linhas.isEmpty()) return falha(error, QStringLiteral("Arquivo de Polígono vazio."));
  const Colunas col(arq.linhas.first());
  const int cQr = col.indice("QRCODE"), cNome = col.indice("NOME");
  if (cNome < 0)
    return falha(error, QStringLiteral("O arquivo de Polígono não tem a coluna esperada (NOME). "
                                       "Confira se é o arquivo certo."));
  // Only the line right after the header is used. With the header alone, nome keeps its earlier
  // value and the reader still succeeds.
  if (arq.linhas.size() > 1) {
    const QStringList c = splitCsvLine(arq.linhas.at(1));
    result.nome = campo(c, cNome).trimmed();
    if (cQr >= 0 && result.qrcode.isEmpty()) result.qrcode = campo(c, cQr).trimmed();
  }
  return true;
}

}  // namespace SigefImport
