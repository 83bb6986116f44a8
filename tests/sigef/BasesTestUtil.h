/*
 * Gives the parcel base tests a common form for comparing results, runs external tools with a long
 * scaled time limit, and serves a local replacement for the public bases. Parcels and whole
 * results become JSON, so a test can compare them in one step with what a Python oracle answers.
 * Tool failures are logged as warnings and show up as an empty document or false, so callers must
 * check what they get. The server needs its root directory to exist first, and it changes proxy
 * variables and TLS defaults for the whole process.
 */
#pragma once
// Helpers of the parcel base tests: parcels as JSON for whole comparisons, the Python
// oracles over ogr and shapely, and the stand-in of the public bases on 127.0.0.1.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include "sigef/SigefBase.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace BasesTest {

// Every field of a parcel; texts only when not empty, the ring as [x, y] pairs.
inline QJsonObject parcelJson(const SigefBase::Parcel& p) {
  // Empty texts and a zero area are left out, so an oracle must omit them too; the ring is present
  // even when empty.
  QJsonObject o;
  const auto put = [&](const char* key, const QString& v) {
    if (!v.isEmpty()) o.insert(QLatin1String(key), v);
  };
  put("name", p.name);
  put("parcelaCodigo", p.parcelaCodigo);
  put("rt", p.rt);
  put("art", p.art);
  put("situacaoInformada", p.situacaoInformada);
  put("codigoImovel", p.codigoImovel);
  put("dataSubmissao", p.dataSubmissao);
  put("dataAprovacao", p.dataAprovacao);
  put("status", p.status);
  put("nomeArea", p.nomeArea);
  put("registroMatricula", p.registroMatricula);
  put("dataRegistro", p.dataRegistro);
  put("municipio", p.municipio);
  put("featureId", p.featureId);
  put("natureza", p.natureza);
  put("registroCns", p.registroCns);
  put("transcricao", p.transcricao);
  if (p.areaHectares != 0) o.insert(QStringLiteral("areaHectares"), p.areaHectares);
  QJsonArray ring;
  for (const QPointF& q : p.ring) ring.append(QJsonArray{q.x(), q.y()});
  o.insert(QStringLiteral("ring"), ring);
  return o;
}

// The whole result; parcels as above.
inline QJsonObject resultJson(const SigefBase::Result& r) {
  // Unlike in a parcel, empty texts and zero counts stay in, so the expected object needs all
  // seven keys.
  QJsonArray parcels;
  for (const auto& p : r.parcels) parcels.append(parcelJson(p));
  return {{"ok", r.ok},
          {"error", r.error},
          {"boxCount", r.boxCount},
          {"source", r.source},
          {"totalMatched", r.totalMatched},
          {"returned", r.returned},
          {"parcels", parcels}};
}

inline QString compact(const QJsonObject& o) {
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// One command of tests/data/sigef/bases_oracle.py; its JSON answer.
inline QJsonDocument oracle(const QStringList& args, const QByteArray& input = {}) {
  // The script path comes first, then the command and its arguments; input goes to the script's
  // standard input.
  QStringList all{TestPaths::data(QStringLiteral("sigef/bases_oracle.py"))};
  all << args;
  const RunTool::Result r =
      RunTool::run(TestPaths::python(), all, input, int(TimeScale::ms(300000)));
  if (r.exitCode != 0)
    qWarning("bases_oracle %s: %s", qPrintable(args.value(0)), r.err.constData());
  // Output is parsed even after a failure; if it is not JSON the document is null.
  return QJsonDocument::fromJson(r.out);
}

// The stand-in's source (see make_bases_source.py), made once into `path`.
inline bool makeSource(const QString& path, bool small) {
  // An existing file is accepted whatever `small` says, so the two sizes need different paths.
  if (QFile::exists(path)) return true;
  QStringList args{TestPaths::data(QStringLiteral("sigef/make_bases_source.py")), path};
  if (small) args << QStringLiteral("small");
  const RunTool::Result r = RunTool::run(TestPaths::python(), args, {}, int(TimeScale::ms(300000)));
  if (r.exitCode != 0) qWarning("make_bases_source: %s", r.err.constData());
  return r.exitCode == 0;
}

inline bool run(const QString& program, const QStringList& args) {
  const RunTool::Result r = RunTool::run(program, args, {}, int(TimeScale::ms(300000)));
  if (r.exitCode != 0) qWarning("%s: %s", qPrintable(program), r.err.constData());
  return r.exitCode == 0;
}

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened looks the same as an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The stand-in of the bases (tests/data/sigef/bases_stand_in.py) on a free port that answers
// http, and https with a certificate made now for 127.0.0.1 and trusted by Qt's default TLS
// configuration of this process.
class StandIn {
 public:
  // Prepares proxies, certificate and trust before starting the server, then waits for the port it
  // prints. If a step fails, port() stays 0.
  explicit StandIn(const QString& root) : log_(root + QStringLiteral("/requests.log")) {
    for (const char* v :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      qunsetenv(v);
    // With the proxy variables gone and loopback exempted, requests reach the local server
    // directly.
    qputenv("NO_PROXY", "127.0.0.1,localhost");
    const QString cert = root + QStringLiteral("/cert.pem"),
                  key = root + QStringLiteral("/key.pem");
    // The address must be in subjectAltName, since host verification looks for an IP there.
    if (!run(QStringLiteral("openssl"),
             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
              "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}))
      return;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Adds to the existing authorities instead of replacing them; connections set up from the
    // default configuration afterwards accept the certificate.
    tls.addCaCertificates(QSslCertificate::fromPath(cert));
    QSslConfiguration::setDefaultConfiguration(tls);
    proc_.setProgram(TestPaths::python());
    proc_.setArguments(
        {TestPaths::data(QStringLiteral("sigef/bases_stand_in.py")), root, log_, cert, key});
    // Errors go to the test's own output, which keeps standard output free for the port line.
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start();
    // The first line on standard output must be the port alone; other text would convert to 0.
    if (proc_.waitForStarted(TimeScale::timeout(30000)) &&
        proc_.waitForReadyRead(TimeScale::timeout(120000)))
      port_ = proc_.readLine().trimmed().toInt();
  }
  ~StandIn() {
    // The server does not end by itself, so it is killed and then given up to 3 seconds to be
    // reaped.
    proc_.kill();
    proc_.waitForFinished(3000);
  }
  int port() const { return port_; }
  QString http(const QString& path = QString()) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path;
  }
  QString https(const QString& path = QString()) const {
    return QStringLiteral("https://127.0.0.1:%1").arg(port_) + path;
  }
  // Every request so far: "path?query<TAB>user agent".
  QStringList requests() const {
    // Reads the log again at each call; before the first request is logged the list is empty.
    return QString::fromUtf8(readAll(log_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  QProcess proc_;
  QString log_;
  int port_ = 0;
};

}  // namespace BasesTest
