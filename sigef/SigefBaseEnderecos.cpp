// The folder of the local base files and a parcel's addresses on the SIGEF site.
#include <QRegularExpression>
#include <QStandardPaths>

#include "sigef/BasesRede.h"
#include "sigef/SigefBase.h"

namespace SigefBase {
namespace {
// One string for the whole process, handed out by reference so that cacheDirectory and
// setCacheDirectory work on the same value.
QString& pastaBases() {
  static QString dir;
  return dir;
}

const QRegularExpression& uuidInteiro() {
  // The anchors make the match cover the whole text; unlike "$", "\\z" does not let a final line
  // break through.
  static const QRegularExpression re(QStringLiteral(
      "\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
  return re;
}

// The identifier's part after its last ".", trimmed; empty unless it is a whole UUID.
QString uuidDe(const QString& idOrUuid) {
  QString id = idOrUuid.trimmed();
  const qsizetype dot = id.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) id = id.mid(dot + 1);
  id = id.trimmed();
  return uuidInteiro().match(id).hasMatch() ? id : QString();
}
}  // namespace

// The default is worked out at the first call and kept. Setting an empty folder brings the default
// back at the next call.
QString cacheDirectory() {
  QString& dir = pastaBases();
  if (dir.isEmpty())
    dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
          QStringLiteral("/bases");
  return dir;
}

void setCacheDirectory(const QString& folder) {
  pastaBases() = folder;
}

QString kGeoNodeOws() {
  // The service path is appended to whatever endereco gives, so a configured address must not
  // include it.
  return BasesRede::endereco("Bases/geonodeOws", "MARVENDO_GEONODE_OWS",
                             QStringLiteral("https://geonode.incra.gov.br")) +
         QStringLiteral("/geoserver/ows");
}

QString sigefSite() {
  return BasesRede::endereco("Bases/sigefSite", "MARVENDO_SIGEF_SITE",
                             QStringLiteral("https://sigef.incra.gov.br"));
}

// An identifier that does not end in a whole UUID gives an empty address, never a partial one.
QString buildSigefDetailUrl(const QString& idOrUuid) {
  const QString id = uuidDe(idOrUuid);
  if (id.isEmpty()) return QString();
  return sigefSite() + QStringLiteral("/geo/parcela/detalhe/") + id + QLatin1Char('/');
}

// The addresses come in a fixed order, parcela, vertice, limite; a bad identifier gives an empty
// list.
QStringList buildSigefCsvExportUrls(const QString& idOrUuid) {
  const QString id = uuidDe(idOrUuid);
  if (id.isEmpty()) return {};
  QStringList out;
  const QString site = sigefSite();
  for (const char* kind : {"parcela", "vertice", "limite"})
    out << site + QStringLiteral("/geo/exportar/") + QLatin1String(kind) + QStringLiteral("/csv/") +
               id + QLatin1Char('/');
  return out;
}

// Takes the first UUID found anywhere in the text and lower-cases it, whereas uuidDe needs the
// whole last part to match and keeps its case.
QString extractSigefUuid(const QString& text) {
  static const QRegularExpression re(QStringLiteral(
      "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() ? m.captured(0).toLower() : QString();
}

}  // namespace SigefBase
