// Codes, site names and the register file controle_pontuacao.json.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <cmath>

#include "base/AtomicFile.h"
#include "base/LinkRule.h"
#include "base/WriteCause.h"
#include "points/PointControl.h"

namespace PointControl {

namespace {

// A value of any other type reads like a missing one, as an empty string, which is why
// siteFromJson can test an id just for emptiness.
QString text(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

enum class Whole { Value, Missing, TooLarge };

// A whole number within 32 bits; missing, null or fractional give the fallback, a whole
// number beyond 32 bits is told apart so that the range can be left out.
Whole whole(const QJsonObject& o, const char* key, int fallback, int* out) {
  *out = fallback;
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isDouble()) return Whole::Missing;
  const double d = v.toDouble();
  // The finite test comes first, and a fraction such as 12.5 is reported as Missing with the
  // fallback kept in out.
  if (!std::isfinite(d) || d != std::floor(d)) return Whole::Missing;
  // This has to stand before the cast below, because converting a double outside the range of int
  // is undefined in C++. For 2147483648 the result is TooLarge and out still holds the fallback,
  // so callers must look at the returned value and not just at the number.
  if (d < -2147483648.0 || d > 2147483647.0) return Whole::TooLarge;
  *out = int(d);
  return Whole::Value;
}

QJsonObject siteToJson(const Site& s) {
  QJsonArray ranges;
  for (const Range& r : s.ranges) {
    QJsonObject o;
    // An open range, marked in memory by a negative end, is stored as null. On reading, whole()
    // finds no number there and gives the fallback -1, so the range comes back open.
    o.insert(QStringLiteral("end"), r.end < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(r.end));
    o.insert(QStringLiteral("id"), r.id);
    o.insert(QStringLiteral("letter"), r.letter);
    o.insert(QStringLiteral("prefix"), r.prefix);
    o.insert(QStringLiteral("start"), r.start);
    o.insert(QStringLiteral("status"), r.status);
    ranges.append(o);
  }
  QJsonObject o;
  o.insert(QStringLiteral("date"), s.date);
  o.insert(QStringLiteral("id"), s.id);
  o.insert(QStringLiteral("location"), s.location);
  o.insert(QStringLiteral("matricula"), s.matricula);
  o.insert(QStringLiteral("name"), s.name);
  o.insert(QStringLiteral("ranges"), ranges);
  return o;
}

// Lenient by design of its helpers: a missing or mistyped field becomes empty, and an element that
// is no object becomes a site with a new id and nothing else. leftOut is only added to here, so
// the caller sets it to zero first.
Site siteFromJson(const QJsonObject& o, int* leftOut) {
  Site s;
  s.id = text(o, "id");
  if (s.id.isEmpty()) s.id = newId();
  s.name = text(o, "name");
  s.location = text(o, "location");
  s.matricula = text(o, "matricula");
  s.date = text(o, "date");
  const QJsonArray ranges = o.value(QLatin1String("ranges")).toArray();
  for (const QJsonValue& v : ranges) {
    const QJsonObject ro = v.toObject();
    Range r;
    r.id = text(ro, "id");
    if (r.id.isEmpty()) r.id = newId();
    r.prefix = text(ro, "prefix");
    r.letter = text(ro, "letter");
    r.status = text(ro, "status");
    // A start below 0 or a number past 32 bits is no code: keeping it would claim others.
    const Whole start = whole(ro, "start", 0, &r.start);
    const Whole end = whole(ro, "end", -1, &r.end);
    // Both tests are needed. A start of 3000000000 is TooLarge but leaves r.start at the fallback
    // 0, which looks valid, while a start of -5 is a proper Value and is caught by its sign. A
    // negative end is accepted, since it means an open range.
    if (start == Whole::TooLarge || end == Whole::TooLarge || r.start < 0) {
      if (leftOut) ++*leftOut;
      continue;
    }
    s.ranges.append(r);
  }
  return s;
}

// The result has one site per array element, in the same order; only ranges are left out, and
// their count runs on across all the sites.
QList<Site> sitesOf(const QJsonArray& array, int* leftOut) {
  QList<Site> sites;
  sites.reserve(array.size());
  for (const QJsonValue& v : array) sites.append(siteFromJson(v.toObject(), leftOut));
  return sites;
}

}  // namespace

// A random (version 4) UUID from the application's generator, seeded once by the system:
// asking the system for every id cost a system call per new range.
QString newId() {
  quint32 words[4];
  QRandomGenerator::global()->fillRange(words);
  // The constructor copies the 16 bytes, so the two edits below change the copy and not words.
  // Byte order does not matter, as the content is random.
  QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
  // The upper four bits become 4, the version, and the lower four stay random: 0xAB turns into
  // 0x4B.
  bytes[6] = char((bytes[6] & 0x0F) | 0x40);
  // The top two bits become binary 10, the RFC 4122 variant, and six bits stay random: 0xFF turns
  // into 0xBF.
  bytes[8] = char((bytes[8] & 0x3F) | 0x80);
  return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

// Trimming and upper-casing come before the match, so " abc-m-0012 " gives prefix ABC, letter M
// and number 12. Leading zeros are not kept; formatNumber puts them back when the code is shown.
std::optional<ParsedPoint> parsePoint(const QString& input) {
  static const QRegularExpression re(QStringLiteral("^([A-Za-z]+)-([A-Za-z])-([0-9]+)$"));
  const QRegularExpressionMatch m = re.match(input.trimmed().toUpper());
  if (!m.hasMatch()) return std::nullopt;
  ParsedPoint p;
  p.prefix = m.captured(1);
  p.letter = m.captured(2);
  // A number past 32 bits would otherwise wrap onto a code already given.
  bool ok = false;
  const int n = m.capturedView(3).toInt(&ok);
  if (!ok) return std::nullopt;
  p.number = n;
  return p;
}

// Four is the least width and not a limit: 7 gives 0007 and 12345 stays 12345. Negative numbers
// are returned early because padding with zeros can put them before the minus sign.
QString formatNumber(int number) {
  if (number < 0) return QString::number(number);
  return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// The three texts go into one arg() call, which fills the markers in a single pass, so a percent
// sign inside a prefix is not taken for a marker. ABC, M and 7 give ABC-M-0007, which parsePoint
// reads back to the same parts.
QString pointCode(const QString& prefix, const QString& letter, int number) {
  return QStringLiteral("%1-%2-%3").arg(prefix, letter, formatNumber(number));
}

// Form D splits an accented letter into its base and its marks; the loop drops the marks and
// lowers the case, and simplified() trims and collapses spaces. "São  José" and "sao jose"
// therefore compare equal.
QString normalizeSiteName(const QString& name) {
  const QString decomposed = name.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposed.size());
  for (const QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing) out += c.toLower();
  return out.simplified();
}

int findSiteByName(const QList<Site>& sites, const QString& name) {
  const QString wanted = normalizeSiteName(name);
  // Without this, a blank name would match the first site whose own name is blank.
  if (wanted.isEmpty()) return -1;
  for (int i = 0; i < sites.size(); ++i)
    if (normalizeSiteName(sites[i].name) == wanted) return i;
  return -1;
}

QString storageFilePath() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QDir(dir).filePath(QStringLiteral("controle_pontuacao.json"));
}

// A missing file is a normal start: empty list, unreadable false. A file that exists but cannot be
// opened or parsed, or whose root is not a list, also gives an empty list but sets unreadable.
// Callers need that flag, since saving the empty list would replace the stored register. The error
// text is written only on failure and not cleared otherwise.
QList<Site> load(bool* unreadable, QString* error, int* leftOut) {
  if (unreadable) *unreadable = false;
  if (leftOut) *leftOut = 0;
  const QString path = storageFilePath();
  if (!QFileInfo::exists(path)) return {};
  QFile f(path);
  QJsonParseError err{};
  QJsonDocument doc;
  QString reason;
  if (WriteCause::openForReading(f, &reason)) {
    doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError)
      reason = err.errorString();
    else if (!doc.isArray())
      reason = QStringLiteral("não é uma lista de sítios");
  }
  if (!reason.isEmpty()) {
    if (unreadable) *unreadable = true;
    if (error) *error = QStringLiteral("o cadastro de pontos não pôde ser lido: %1").arg(reason);
    return {};
  }
  return sitesOf(doc.array(), leftOut);
}

// The root is a plain array, which load and parseJson both insist on.
QString buildJson(const QList<Site>& sites) {
  QJsonArray array;
  for (const Site& s : sites) array.append(siteToJson(s));
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

bool save(const QList<Site>& sites, QString* error) {
  const QString path = storageFilePath();
  // Only into a data folder of this account's alone.
  QString refused;
  if (!LinkRule::makeFolder(QFileInfo(path).absolutePath(), &refused)) {
    if (error)
      *error = QStringLiteral("Não foi possível salvar o controle de pontuação: %1 (%2)")
                   .arg(refused, QDir::toNativeSeparators(path));
    return false;
  }
  QSaveFile f(path);
  // A write cut short by the system returns the bytes it took, without an error.
  const QByteArray bytes = buildJson(sites).toUtf8();
  // The chain stops at the first failure, so commit is not reached after an incomplete write.
  const bool written = AtomicFile::open(f, QIODevice::WriteOnly) && AtomicFile::write(f, bytes) &&
                       AtomicFile::commit(f);
  if (!written && error) {
    // An incomplete write can leave the file without an error code, hence the separate wording for
    // that case.
    const QString reason = f.error() != QFileDevice::NoError
                               ? AtomicFile::errorText(f)
                               : QStringLiteral("gravação incompleta");
    *error = QStringLiteral("Não foi possível salvar o controle de pontuação: %1 (%2)")
                 .arg(reason, QDir::toNativeSeparators(path));
  }
  return written;
}

QList<Site> parseJson(const QByteArray& bytes, QString* error, int* leftOut) {
  if (leftOut) *leftOut = 0;
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
  if (err.error != QJsonParseError::NoError) {
    if (error) *error = QStringLiteral("Arquivo JSON inválido: ") + err.errorString();
    return {};
  }
  if (!doc.isArray()) {
    if (error)
      *error =
          QStringLiteral("O arquivo não tem o formato esperado (deveria ser uma lista de sítios).");
    return {};
  }
  QList<Site> sites = sitesOf(doc.array(), leftOut);
  // Unlike load, which keeps stored ids, an import gives new ones to all sites and ranges, so that
  // importing the same file twice does not bring the same ids in twice.
  for (Site& s : sites) {
    s.id = newId();
    for (Range& r : s.ranges) r.id = newId();
  }
  return sites;
}

}  // namespace PointControl
