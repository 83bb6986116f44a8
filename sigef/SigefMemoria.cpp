// The learned SIGEF memory: its JSON file, its look-ups and what it learns from an export.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSettings>

#include "base/AtomicFile.h"
#include "base/LinkRule.h"
#include "base/SettingsFile.h"
#include "sigef/SigefAutofill.h"

namespace SigefAutofill {

namespace {

QJsonObject mapToJson(const QMap<QString, QString>& m) {
  QJsonObject o;
  for (auto it = m.constBegin(); it != m.constEnd(); ++it) o.insert(it.key(), it.value());
  return o;
}

// Tolerant by design of its checks: anything but an object gives an empty map, and a value that is
// not a string, such as 5, is stored as an empty text under its key.
QMap<QString, QString> mapFromJson(const QJsonValue& v) {
  QMap<QString, QString> m;
  if (!v.isObject()) return m;
  const QJsonObject o = v.toObject();
  for (auto it = o.constBegin(); it != o.constEnd(); ++it)
    m.insert(it.key(), it.value().toString());
  return m;
}

}  // namespace

// The environment variable gives the full path of the file, not a folder. Without it the memory
// sits beside the program's settings file.
QString Memoria::caminho() {
  const QString env = qEnvironmentVariable("MARVENDO_SIGEF_MEMORIA");
  if (!env.isEmpty()) return env;
  const SettingsFile::Settings settings;
  return QFileInfo(settings.fileName()).absolutePath() + QStringLiteral("/sigef-memoria.json");
}

// The key names must match those in fromJson letter for letter: one renamed on a single side would
// load as an empty map, with no error.
QJsonObject Memoria::toJson() const {
  QJsonObject o;
  o.insert(QStringLiteral("versao"), 1);
  o.insert(QStringLiteral("nomePorCpf"), mapToJson(nomePorCpf));
  o.insert(QStringLiteral("cnsPorMunicipio"), mapToJson(cnsPorMunicipio));
  QJsonObject conf;
  for (auto it = confrontantes.constBegin(); it != confrontantes.constEnd(); ++it) {
    QJsonObject c;
    c.insert(QStringLiteral("cns"), it.value().cns);
    c.insert(QStringLiteral("matricula"), it.value().matricula);
    c.insert(QStringLiteral("descritivo"), it.value().descritivo);
    conf.insert(it.key(), c);
  }
  o.insert(QStringLiteral("confrontantes"), conf);
  o.insert(QStringLiteral("metodoPorTipo"), mapToJson(metodoPorTipo));
  o.insert(QStringLiteral("limitePorCamada"), mapToJson(limitePorCamada));
  o.insert(QStringLiteral("ultimos"), mapToJson(ultimos));
  return o;
}

// Missing or mistyped sections come back empty while the others still load, so this function has
// no failure to report.
Memoria Memoria::fromJson(const QJsonObject& o) {
  Memoria m;
  m.nomePorCpf = mapFromJson(o.value(QStringLiteral("nomePorCpf")));
  m.cnsPorMunicipio = mapFromJson(o.value(QStringLiteral("cnsPorMunicipio")));
  const QJsonValue conf = o.value(QStringLiteral("confrontantes"));
  if (conf.isObject()) {
    const QJsonObject co = conf.toObject();
    for (auto it = co.constBegin(); it != co.constEnd(); ++it) {
      Confrontante c;
      const QJsonObject e = it.value().toObject();  // not an object: three empty texts
      c.cns = e.value(QStringLiteral("cns")).toString();
      c.matricula = e.value(QStringLiteral("matricula")).toString();
      c.descritivo = e.value(QStringLiteral("descritivo")).toString();
      m.confrontantes.insert(it.key(), c);
    }
  }
  m.metodoPorTipo = mapFromJson(o.value(QStringLiteral("metodoPorTipo")));
  m.limitePorCamada = mapFromJson(o.value(QStringLiteral("limitePorCamada")));
  m.ultimos = mapFromJson(o.value(QStringLiteral("ultimos")));
  return m;
}

// An empty memory is returned in several cases, and `unreadable` tells them apart. A missing or
// zero-length file leaves it false: there is simply nothing learned yet. A file that will not
// open, broken JSON, or JSON whose top level is an array sets it true, so the caller can avoid
// saving an empty memory over content that exists.
Memoria Memoria::carregar(const QString& path, bool* unreadable) {
  if (unreadable) *unreadable = false;
  QFile f(path.isEmpty() ? caminho() : path);
  if (!f.exists()) return Memoria();
  if (!f.open(QIODevice::ReadOnly)) {
    if (unreadable) *unreadable = true;
    return Memoria();
  }
  const QByteArray bytes = f.readAll();
  if (bytes.isEmpty()) return Memoria();  // nothing there to lose
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
  if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
    if (unreadable) *unreadable = true;
    return Memoria();
  }
  return fromJson(doc.object());
}

bool Memoria::salvar(const QString& path, QString* error) const {
  const QString file = path.isEmpty() ? caminho() : path;
  QString refused;
  // The folder has to exist first, because QSaveFile does not create it.
  if (!LinkRule::makeFolder(QFileInfo(file).absolutePath(), &refused)) {
    if (error) *error = refused;
    return false;
  }
  // QSaveFile collects the bytes in a temporary file and puts it in place at the commit, so a
  // write that fails midway leaves the previous memory as it was.
  QSaveFile out(file);
  if (!AtomicFile::open(out, QIODevice::WriteOnly)) {
    if (error) *error = AtomicFile::errorText(out);
    return false;
  }
  const QByteArray bytes = QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
  if (!AtomicFile::write(out, bytes)) {
    if (error) *error = AtomicFile::errorText(out);
    out.cancelWriting();
    return false;
  }
  if (!AtomicFile::commit(out)) {
    // The error text can be empty even though the commit failed; the fixed sentence keeps the
    // caller from showing a blank reason.
    if (error)
      *error = AtomicFile::errorText(out).isEmpty() ? QStringLiteral("o arquivo ficou incompleto")
                                                    : AtomicFile::errorText(out);
    return false;
  }
  return true;
}

// The map is keyed by document, so this walks all its entries and compares names after chave has
// been applied to both sides. When several documents carry the same name, the first in ascending
// key order is returned.
QString Memoria::cpfDoNome(const QString& nome) const {
  const QString key = chave(nome);
  if (key.isEmpty()) return QString();
  for (auto it = nomePorCpf.constBegin(); it != nomePorCpf.constEnd(); ++it)
    if (chave(it.value()) == key) return formatarDocumento(it.key());
  return QString();
}

QString Memoria::nomeDoCpf(const QString& documento) const {
  const QString d = digitos(documento);
  // Fewer than 11 digits cannot be a full CPF, so a number still being typed finds nothing. The
  // look-up uses the result of digitos, the same form aprender stores as the key.
  if (d.size() < 11) return QString();
  return nomePorCpf.value(d);
}

// Updates `memoria` in place and does not save it; that takes a separate call to salvar. Methods
// are chosen by majority, everything else by the latest non-empty value, and a blank field does
// not erase what was learned before.
void aprender(Memoria& memoria, const std::vector<LinhaExportada>& linhas,
              const IdentExportada& ident) {
  // Vertex type, then upper-case method, then its count. The counts start afresh with each call,
  // so earlier exports carry no weight.
  QMap<QString, QMap<QString, int>> votes;
  for (const LinhaExportada& l : linhas) {
    const QString tipo = tipoDoVertice(l.vertice);
    const QString metodo = l.metodo.trimmed();
    if (!tipo.isEmpty() && !metodo.isEmpty()) votes[tipo][metodo.toUpper()] += 1;

    const QString camada = chave(l.camada);
    const QString limite = l.tipoLimite.trimmed();
    // The last line of a layer wins: if its lines say "x" and then "y", "Y" is remembered.
    if (!camada.isEmpty() && !limite.isEmpty()) memoria.limitePorCamada[camada] = limite.toUpper();

    const QString vizinho = chave(l.confrontante);
    const Confrontante c{l.cns.trimmed(), l.matricula.trimmed(), l.descritivo.trimmed()};
    // One filled field is enough, and the record is then replaced whole: a later line with only a
    // cns also clears the matricula and descritivo remembered for that neighbour.
    if (!vizinho.isEmpty() &&
        (!c.cns.isEmpty() || !c.matricula.isEmpty() || !c.descritivo.isEmpty()))
      memoria.confrontantes[vizinho] = c;
  }
  // Counts of 2, 3 and 3 select the second method. A type enters votes only together with a vote,
  // so best is not empty here, and it replaces the method remembered from earlier exports.
  for (auto t = votes.constBegin(); t != votes.constEnd(); ++t) {
    QString best;
    int bestVotes = 0;
    // Ascending code order, so on a tie the first method stays.
    for (auto m = t.value().constBegin(); m != t.value().constEnd(); ++m) {
      if (m.value() > bestVotes) {
        best = m.key();
        bestVotes = m.value();
      }
    }
    memoria.metodoPorTipo[t.key()] = best;
  }

  const QString doc = digitos(ident.cpfCnpj);
  const QString nome = ident.nome.trimmed();
  // 11 digits are a CPF and 14 a CNPJ; a document of another length is not learned. A known
  // document takes the newer name.
  if ((doc.size() == 11 || doc.size() == 14) && !nome.isEmpty()) memoria.nomePorCpf[doc] = nome;

  const QString cns = ident.cns.trimmed();
  if (!cns.isEmpty()) {
    // One cns serves every municipality listed: "A; B" stores it under both "A" and "B". The names
    // are trimmed but not passed through chave, so a different spelling makes a separate entry.
    const QStringList parts = ident.municipios.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
      const QString m = p.trimmed();
      if (!m.isEmpty()) memoria.cnsPorMunicipio[m] = cns;
    }
  }

  // Pairs each key of `ultimos` with the field it comes from. The pointers refer to ident itself,
  // which outlives the loop; another remembered field needs only another row here.
  const std::pair<const char*, const QString*> last[] = {
      {"naturezaServico", &ident.naturezaServico},
      {"naturezaArea", &ident.naturezaArea},
      {"tipoIdentificacao", &ident.tipoIdentificacao},
      {"lado", &ident.lado},
      {"situacao", &ident.situacao},
  };
  for (const auto& f : last) {
    const QString v = f.second->trimmed();
    if (!v.isEmpty()) memoria.ultimos[QString::fromLatin1(f.first)] = v;
  }
}

}  // namespace SigefAutofill
