/*
 * Converts an identification block to JSON and back, and moves that JSON to and from disk. Two
 * tables pair JSON keys with block members; toJson, fromJson and holdsBlockField all walk them, so
 * the three agree on the field names. Saving runs from write through toJson to an atomic file.
 * Loading runs from read through parse, which checks size, syntax, shape and owner count before
 * fromJson builds the block.
 */
#include "mainwindow/stamps/MrvdInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cerrno>
#include <cmath>

#include "base/AtomicFile.h"
#include "base/NumeroBr.h"
#include "base/WriteCause.h"

namespace MrvdInfo {

namespace {

using Block = CadCanvas::PropertyInfoBlock;

// Pairs a JSON key with a pointer to a block member. One new row in a table makes a field written,
// read and accepted as proof that the file holds a block.
struct TextField {
  const char* key;
  QString Block::*member;
};

// Ascending by key, as the file lists them.
const TextField kTexts[] = {
    {"areaTotal", &Block::areaTotal},
    {"bioma", &Block::bioma},
    {"ccir", &Block::ccir},
    {"cep", &Block::cep},
    {"cns", &Block::cns},
    {"data", &Block::data},
    {"escala", &Block::escala},
    {"estado", &Block::estado},
    {"finalidade", &Block::finalidade},
    {"imovel", &Block::imovel},
    {"localizacao", &Block::localizacao},
    {"matricula", &Block::matricula},
    {"municipioComarca", &Block::municipioComarca},
    {"perimetro", &Block::perimetro},
    {"tipoMapa", &Block::tipoMapa},
};

// The plane the program computed the area and perimeter on: written only when set, so a
// block without one writes and reads as before.
const TextField kPlanes[] = {
    {"areaSistema", &Block::areaSistema},
    {"perimetroSistema", &Block::perimetroSistema},
};

// A value of another type counts as absent: a `cep` stored as the number 12345 reads as empty, not
// as "12345".
QString text(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

// Whole numbers within 32 bits only: 2.5 and 1e12 are no condition.
int wholeNumber(const QJsonValue& v) {
  if (!v.isDouble()) return 0;
  const double d = v.toDouble();
  // The range test has to come before the cast, because converting a double that does not fit an
  // int is undefined behaviour. 2.0 gives 2, while the string "2" has already given 0 above.
  if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return 0;
  return int(d);
}

QString ownersOverLimit() {
  return QStringLiteral("O arquivo lista mais de %1 proprietários.").arg(kMaxOwners);
}

}  // namespace

QJsonObject toJson(const Block& block) {
  QJsonObject o;
  for (const TextField& f : kTexts) o.insert(QLatin1String(f.key), block.*f.member);
  for (const TextField& f : kPlanes)
    if (!(block.*f.member).isEmpty()) o.insert(QLatin1String(f.key), block.*f.member);
  QJsonArray owners;
  // Three of an owner's fields go into the file; `pj`, `representante` and `representanteCpf` do
  // not, so they read back with a new owner's defaults.
  for (const auto& p : block.proprietarios) {
    QJsonObject po;
    if (p.condicao != 0) po.insert(QStringLiteral("condicao"), p.condicao);
    po.insert(QStringLiteral("cpfCnpj"), p.cpfCnpj);
    po.insert(QStringLiteral("nome"), p.nome);
    owners.append(po);
  }
  // QJsonObject keeps its keys sorted, so inserting these two after the tables does not put them
  // last in the file.
  o.insert(QStringLiteral("proprietario1EOutros"), block.proprietario1EOutros);
  o.insert(QStringLiteral("proprietarios"), owners);
  return o;
}

Block fromJson(const QJsonObject& o) {
  Block b;
  b.layer = QStringLiteral("0");
  for (const TextField& f : kTexts) b.*f.member = text(o, f.key);
  for (const TextField& f : kPlanes) b.*f.member = text(o, f.key);
  b.proprietario1EOutros = o.value(QStringLiteral("proprietario1EOutros")).toBool(false);
  const QJsonValue owners = o.value(QStringLiteral("proprietarios"));
  if (owners.isArray()) {
    // An element that is no object turns into an empty one and still adds an owner with empty
    // fields, so the list is as long as the array. `condicao` is not limited to known values here;
    // detentoresDoBloco clamps it later.
    for (const QJsonValue& v : owners.toArray()) {
      CadCanvas::PropertyInfoOwner p;
      const QJsonObject po = v.toObject();
      p.nome = text(po, "nome");
      p.cpfCnpj = text(po, "cpfCnpj");
      p.condicao = wholeNumber(po.value(QStringLiteral("condicao")));
      b.proprietarios.append(p);
    }
  }
  return b;
}

bool write(const QString& path, const Block& block, QString* error) {
  QSaveFile file(path);
  if (!AtomicFile::open(file, QIODevice::WriteOnly)) {
    if (error) *error = AtomicFile::errorText(file);
    return false;
  }
  // Commit is reached after a complete write. If either step fails, the QSaveFile goes out of
  // scope uncommitted and the file already at `path` keeps its content.
  if (!AtomicFile::write(file, QJsonDocument(toJson(block)).toJson(QJsonDocument::Indented)) ||
      !AtomicFile::commit(file)) {
    // A failure that leaves no error on the device would give the user no cause, so it gets a
    // message of its own.
    if (error)
      *error = file.error() != QFileDevice::NoError
                   ? AtomicFile::errorText(file)
                   : QStringLiteral("O disco não recebeu o arquivo inteiro.");
    return false;
  }
  return true;
}

// Whether the object names at least one of the block's own fields: a drawing, a draft or any
// other JSON names none.
bool holdsBlockField(const QJsonObject& o) {
  for (const TextField& f : kTexts)
    if (o.contains(QLatin1String(f.key))) return true;
  for (const TextField& f : kPlanes)
    if (o.contains(QLatin1String(f.key))) return true;
  return o.contains(QStringLiteral("proprietarios")) ||
         o.contains(QStringLiteral("proprietario1EOutros"));
}

// The block is assigned after the last check, which is why a refusal leaves the caller's block as
// it was. With a null `block` the bytes are checked and nothing is stored.
bool parse(const QByteArray& bytes, Block* block, QString* error) {
  if (bytes.size() > kMaxBytes) {
    if (error) *error = QStringLiteral("O arquivo tem mais de 16 MiB.");
    return false;
  }
  QJsonParseError pe{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
  if (pe.error != QJsonParseError::NoError) {
    if (error)
      *error = QStringLiteral(
                   "O arquivo não é um Bloco de Identificação (.mrvdinfo): o texto "
                   "deixa de ser JSON na posição %1 (arquivo cortado ou de outro tipo).")
                   .arg(NumeroBr::texto(double(pe.offset), 0));
    return false;
  }
  // Valid JSON is not enough: an empty object or one with foreign keys would otherwise load as a
  // blank block and wipe the form's data.
  if (!doc.isObject() || !holdsBlockField(doc.object())) {
    if (error)
      *error = QStringLiteral(
          "O arquivo não é um Bloco de Identificação (.mrvdinfo): não tem "
          "nenhum campo do bloco.");
    return false;
  }
  const QJsonObject o = doc.object();
  const QJsonValue owners = o.value(QStringLiteral("proprietarios"));
  // 999 owners pass and 1000 are refused, before any owner is built. A value that is no array
  // passes too and reads as no owners.
  if (owners.isArray() && owners.toArray().size() > kMaxOwners) {
    if (error) *error = ownersOverLimit();
    return false;
  }
  if (block) *block = fromJson(o);
  return true;
}

bool read(const QString& path, Block* block, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // Qt's own text is English: the cause in the program's words.
    const QFileInfo info(path);
    // The order matters: a missing path is not readable either, so testing readability first would
    // report a permission problem for a file that does not exist.
    if (error)
      *error = WriteCause::readCause(!info.exists()       ? ENOENT
                                     : info.isDir()       ? EISDIR
                                     : !info.isReadable() ? EACCES
                                                          : EIO);
    return false;
  }
  // Refuses a large file before loading it. The capped read below asks for one byte more than the
  // limit, so that parse can tell a file of exactly 16 MiB from a longer one.
  if (file.size() > kMaxBytes) {
    if (error) *error = QStringLiteral("O arquivo tem mais de 16 MiB.");
    return false;
  }
  // A device that grows while read (a pipe, a file being written) stops at the limit.
  return parse(file.read(kMaxBytes + 1), block, error);
}

// "Sítio São João/2" becomes "Sítio São João_2", and "Lote 1.5" becomes "Lote 1_5". Replacement
// goes by UTF-16 unit, so the length stays the same and a character stored as a surrogate pair
// gives two underscores.
QString baseName(const QString& imovel) {
  QString name = imovel.trimmed();
  if (name.isEmpty()) name = QStringLiteral("BlocoIdentificacao");
  // Word characters are the ASCII ones here: other scripts' letters become "_" too.
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    const ushort u = c.unicode();
    const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                      u == '_' || (u >= 0xC0 && u <= 0xFF) || u == ' ' || u == '-';
    out += keep ? c : QLatin1Char('_');
  }
  return out;
}

}  // namespace MrvdInfo
