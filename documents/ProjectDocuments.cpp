// Per-project documents folder, INCRA credential code and month names.
#include "documents/ProjectDocuments.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"

// Remembers which folder each project's documents went to, and handles the property and
// professional data the documents need. The folder's reader and writer both build their settings
// key here, so they must be given the same path and name to meet. The property functions all walk
// one field table to save, load and merge a record. The remembered professional is read from its
// own settings first, with gaps filled by parsing the free credential lines.
QString projectDocumentsKey(const QString& filePath, const QString& drawingName) {
  QString identity;
  if (!filePath.isEmpty()) {
    QString p = filePath;
    // Slashes, redundant path parts and letter case are evened out, so "C:\Obras\Lote" and
    // "c:/obras/./lote" give the same key.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    identity = QStringLiteral("arquivo:") + QDir::cleanPath(p).toLower();
  } else {
    // A drawing without a file is known by its name, whose case does count. The differing prefixes
    // keep a name from sharing a key with a path.
    identity = QStringLiteral("nome:") + drawingName.trimmed();
  }
  // The hash gives a key of fixed length without slashes, which QSettings would read as groups.
  // Changing how the identity is written would orphan the folders already stored.
  return QStringLiteral("PastaDocumentosPorProjeto/") +
         QString::fromLatin1(
             QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString projectDocumentsFolder(const QString& filePath, const QString& drawingName) {
  const QString v =
      MrvdFile::settings()->value(projectDocumentsKey(filePath, drawingName)).toString();
  // A stored folder that no longer exists is passed over for the desktop, but its setting stays
  // and works again if the folder returns.
  if (!v.isEmpty() && QFileInfo(v).isDir()) return v;
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void setProjectDocumentsFolder(const QString& filePath, const QString& drawingName,
                               const QString& outputFile) {
  if (outputFile.isEmpty()) return;
  QString f = outputFile;
  f.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Keeps the folder that holds the file, not the file. A relative name is resolved against the
  // current directory.
  const QString folder = QFileInfo(f).absolutePath();
  if (folder.isEmpty()) return;
  QSettings* s = MrvdFile::settings();
  s->setValue(projectDocumentsKey(filePath, drawingName), folder);
  // Writes the setting out now and doesn't wait for Qt's own later flush.
  s->sync();
}

// Takes the last group of three or four letters or digits that stands alone and uppercases it:
// "Código: ab12" gives "AB12". Accented letters count as neighbours, so the "digo" of "Código" is
// not taken. When nothing matches, or the match is the whole text, the trimmed text comes back
// with its case unchanged.
QString codigoIncraLimpo(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return t;
  static const QRegularExpression code(QStringLiteral(
      "(?<![A-Za-z0-9\\x{00C0}-\\x{00FF}])([A-Za-z0-9]{3,4})(?![A-Za-z0-9\\x{00C0}-\\x{00FF}])"));
  QString last;
  for (auto it = code.globalMatch(t); it.hasNext();) last = it.next().captured(1);
  if (!last.isEmpty() && last.size() < t.size()) return last.toUpper();
  return t;
}

// Index 0 is January, so month m is at m - 1.
const QStringList& mesesPortugues() {
  static const QStringList m{
      QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
      QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
      QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
      QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
  return m;
}

namespace {

// The fields of the record with their JSON names, in record order.
QList<QPair<QString, QString DadosDoImovel::*>> camposDoImovel() {
  // The functions below loop over this table, so a field added here is saved, loaded and merged
  // with no other change. The names are the stored JSON keys; renaming one leaves earlier values
  // unread.
  return {{QStringLiteral("imovel"), &DadosDoImovel::imovel},
          {QStringLiteral("proprietario"), &DadosDoImovel::proprietario},
          {QStringLiteral("matricula"), &DadosDoImovel::matricula},
          {QStringLiteral("municipioComarca"), &DadosDoImovel::municipioComarca},
          {QStringLiteral("bairro"), &DadosDoImovel::bairro},
          {QStringLiteral("cep"), &DadosDoImovel::cep},
          {QStringLiteral("ccir"), &DadosDoImovel::ccir},
          {QStringLiteral("estado"), &DadosDoImovel::estado}};
}

}  // namespace

QJsonObject dadosDoImovelJson(const DadosDoImovel& dados) {
  QJsonObject o;
  for (const auto& [name, field] : camposDoImovel())
    if (!(dados.*field).isEmpty()) o.insert(name, dados.*field);
  return o;
}

// A key that is missing or doesn't hold a string leaves its field at the default.
DadosDoImovel dadosDoImovelDeJson(const QJsonObject& object) {
  DadosDoImovel d;
  for (const auto& [name, field] : camposDoImovel())
    if (object.value(name).isString()) d.*field = object.value(name).toString();
  return d;
}

// Typed values win and are stored trimmed; a blank one keeps what was remembered, so this merge
// can't clear a field.
DadosDoImovel juntarDadosDoImovel(const DadosDoImovel& lembrados, const DadosDoImovel& typed) {
  DadosDoImovel d = lembrados;
  for (const auto& pair : camposDoImovel()) {
    const QString v = (typed.*pair.second).trimmed();
    if (!v.isEmpty()) d.*pair.second = v;
  }
  return d;
}

// The opposite priority: the block's own values stand, untrimmed, and only blank fields are filled
// from the remembered record.
DadosDoImovel completarDadosDoImovel(const DadosDoImovel& block, const DadosDoImovel& lembrados) {
  DadosDoImovel d = block;
  for (const auto& pair : camposDoImovel())
    if ((d.*pair.second).trimmed().isEmpty()) d.*pair.second = lembrados.*pair.second;
  return d;
}

// For each item the first line that supplies it wins. "Engenheiro Agrimensor - CREA-SP 12345/D"
// gives registration "12345/D" and title "Engenheiro Agrimensor", once the trailing dash is
// chopped off.
Profissional profissionalDasCredenciais(const QString& lines) {
  Profissional p;
  static const QRegularExpression crea(
      QStringLiteral(
          "\\bCREA(?:[-/ ]?[A-Z]{2}\\b)?\\s*(?:n[º°o]\\.?|[:.-])?\\s*([0-9][0-9A-Za-z./-]*)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression incra(QStringLiteral("\\bINCRA\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  for (const QString& raw : lines.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (p.crea.isEmpty()) {
      const QRegularExpressionMatch m = crea.match(line);
      if (m.hasMatch()) {
        p.crea = m.captured(1);
        // "Engenheiro Agrimensor - CREA: …": the title stands before the registration.
        QString title = line.left(m.capturedStart(0)).trimmed();
        while (!title.isEmpty() && QStringLiteral("-–—,:;").contains(title.back())) title.chop(1);
        if (p.titulo.isEmpty()) p.titulo = title.trimmed();
      }
    }
    // Tested apart from the registration, so one line can supply both.
    if (p.codigoIncra.isEmpty() && incra.match(line).hasMatch()) {
      QString rest = line;
      rest.remove(incra);
      rest = rest.trimmed();
      const QString code = codigoIncraLimpo(rest);
      // The cleaner gives the text back when it finds no code standing alone.
      if (!code.isEmpty() && code != rest) p.codigoIncra = code;
    }
  }
  return p;
}

Profissional profissionalLembrado() {
  QSettings* s = MrvdFile::settings();
  Profissional p;
  p.titulo = s->value(QStringLiteral("Profissional/titulo")).toString();
  p.nome = s->value(QStringLiteral("Profissional/nome")).toString();
  p.crea = s->value(QStringLiteral("Profissional/crea")).toString();
  // Cleaned on reading, so a setting that holds a longer text still yields just the code.
  p.codigoIncra = codigoIncraLimpo(s->value(QStringLiteral("Profissional/codigoIncra")).toString());
  const Profissional memorial =
      profissionalDasCredenciais(s->value(QStringLiteral("Profissional/credenciais")).toString());
  // The credential lines fill only the gaps. The name has no such fallback, since the parser
  // doesn't extract one.
  if (p.titulo.trimmed().isEmpty()) p.titulo = memorial.titulo;
  if (p.crea.trimmed().isEmpty()) p.crea = memorial.crea;
  if (p.codigoIncra.trimmed().isEmpty()) p.codigoIncra = memorial.codigoIncra;
  return p;
}
