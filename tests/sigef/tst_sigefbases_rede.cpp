// The public parcel bases over the network, against the stand-in on 127.0.0.1 (30,000 grid
// parcels made by python3-shapely and python3-gdal): the whole-state download and its updates,
// the SIGEF theme query with its area cache, the SNCI mirrors and the CAR query; every request
// the stand-in logged is compared item by item.
#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/CrashLog.h"
#include "base/LogRedaction.h"
#include "base/MrvdFile.h"
#include "base/NumeroBr.h"
#include "sigef/CarBase.h"
#include "sigef/SigefBaseInterno.h"
#include "sigef/SigefStateBaseInterno.h"
#include "sigef/SnciBase.h"
#include "sigef/TempoBases.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/sigef/BasesTestUtil.h"

#include <sys/stat.h>
#include <unistd.h>

using BasesTest::compact;
using BasesTest::parcelJson;

namespace {

// The last part names the state and "particular" the kind of parcel: the cases below expect the
// filter natureza='Particular' and the state copy of SP.
const QString kTheme = QStringLiteral("certificada_sigef_particular_sp");
const QPointF kCenter(-47.5, -22.9);

// One logged request: its path, its query items decoded in order and its user agent.
struct Pedido {
  QString path;
  // A list and not a map, so that comparisons also catch a changed order or a repeated item.
  QList<QPair<QString, QString>> items;
  QString agent;
};

// Splits a log line at its first tab, then the target at its first "?".
// "/nm/geoserver/ows?count=5000", a tab and "X" give that path, one item and the agent "X". Later
// tabs stay in the agent, and later question marks stay in the query.
Pedido pedido(const QString& line) {
  const QString target = line.section('\t', 0, 0);
  Pedido p;
  p.agent = line.section('\t', 1);
  p.path = target.section('?', 0, 0);
  p.items = QUrlQuery(target.section('?', 1)).queryItems(QUrl::FullyDecoded);
  return p;
}

// The waits of the bases lowered for the stand-in, stretched alike on slow machines.
void fator(double f) {
  // The product is capped at 100. On a machine with a factor of 3, fator(0.01) sets 0.03.
  TempoBases::setFator(std::min(100.0, f * double(TimeScale::factor())));
}

// The exact query of one page of a state, for full downloads and updates alike; only the start and
// the filter vary. Sorting by a stable key keeps pages from overlapping or leaving gaps as
// startIndex moves on.
QList<QPair<QString, QString>> pageItems(int start, const QString& filter) {
  return {{"service", "WFS"},
          {"version", "2.0.0"},
          {"request", "GetFeature"},
          {"typeNames", "geonode:sigef_geo"},
          {"outputFormat", "application/json"},
          {"srsName", "EPSG:4674"},
          {"count", "10000"},
          {"startIndex", QString::number(start)},
          {"sortBy", "parcela_codigo"},
          {"cql_filter", filter}};
}

}  // namespace

// One server, one network manager and one listener serve all the cases; init() resets what a case
// may have changed. Members are destroyed in reverse order, so the manager goes before the server,
// and the folder that the server reads goes last.
class TstSigefBasesRede : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  std::unique_ptr<BasesTest::StandIn> server;
  std::unique_ptr<QNetworkAccessManager> net;
  // Filled by the listener set in initTestCase(), in the order the notices come. A case that
  // starts a second job must clear it first, or finished() still sees the end of the first.
  std::vector<SigefStateBase::Progress> notices;
  QString alteradaId;
  // Index of the first logged request not yet handed out by novos().
  int mark = 0;
  QProcess explodeOracle;  // `ogr2ogr -explodecollections` of SP, run beside the first cases
  QByteArray snciGood;     // an SNCI base file written by Python's zlib, and its digest
  QString snciDigest;
  // Written by the row "numberMatched" of download(), outside the bases folder because init()
  // empties that one. themeStateCopy() fails if that row has not run before it.
  QString stateCopy;  // the state file of a whole download, for the query cases

  QString root() const { return dir.filePath("root"); }
  // The requests logged since the last call.
  QList<Pedido> novos() {
    // requests() gives the whole log from the start, so the part already seen is skipped by index.
    const QStringList all = server->requests();
    QList<Pedido> out;
    for (int i = mark; i < all.size(); ++i) out << pedido(all[i]);
    mark = int(all.size());
    return out;
  }
  // Looks only at the last notice, which has to be the one that ends the job.
  bool finished() const { return !notices.empty() && notices.back().finished; }
  QString bases() const { return dir.filePath("bases"); }
  void freshBases() {
    QDir(bases()).removeRecursively();
    QDir().mkpath(bases());
  }

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void download_data();
  // Qt Test runs the slots in the order declared. That matters here: download() leaves the state
  // file that themeStateCopy() works on.
  void download();
  void twoCopies();
  void downloadIntoAnotherAccountsFolder_data();
  void downloadIntoAnotherAccountsFolder();
  void update();
  void due_data();
  void due();
  void jobStarts();
  void theme();
  void themeCache();
  void themeStateCopy();
  void snci_data();
  void snci();
  void snciMirrors();
  void car_data();
  void car();
};

namespace {
// The second copy of the program (this test program run again with MRVD_SEGUNDA_COPIA naming
// the bases folder): a forced download of SP from the address it was given, one line on
// standard output per notice ("página <received>", then "fim <ok> <message>"); exits then.
[[noreturn]] void segundaCopia() {
  SigefBase::setCacheDirectory(qEnvironmentVariable("MRVD_SEGUNDA_COPIA"));
  // Waits at their normal length, as in twoCopies(): this process is held at the same gate and
  // must not take that for a stalled server.
  fator(1);
  // Only the forced download below may run in this process.
  SigefStateBase::setAutoDownload(false);
  bool fim = false;
  QEventLoop espera;
  SigefStateBase::setListener([&fim, &espera](const SigefStateBase::Progress& p) {
    // A job's first notice also comes out as a "página" line, so the second such line is the one
    // that means a page was stored.
    const QByteArray line = p.finished
                                ? "fim " + QByteArray(p.ok ? "1 " : "0 ") + p.message.toUtf8()
                                : "página " + QByteArray::number(p.received);
    std::fprintf(stdout, "%s\n", line.constData());
    // Output to a pipe is buffered in blocks. Without the flush the first process would wait for
    // lines that still sit in this one.
    std::fflush(stdout);
    if (p.finished) {
      // The flag is needed beside quit(): if the job ends inside ensure(), the loop is not running
      // yet and quit() would have no effect.
      fim = true;
      espera.quit();
    }
  });
  QNetworkAccessManager rede;
  SigefStateBase::ensure(&rede, "SP", true);
  // Woken by the download's last notice; the deadline only guards against a hang.
  QTimer::singleShot(TimeScale::timeout(120000), &espera, &QEventLoop::quit);
  if (!fim) espera.exec();
  // Leaves without destructors or the rest of the test run. The code is 0 once the download has
  // ended, well or badly, since the "fim" line tells which; 2 means that the deadline passed.
  std::_Exit(fim ? 0 : 2);
}
}  // namespace

void TstSigefBasesRede::initTestCase() {
  // Must come first: the second process shares this entry point, and everything below would give
  // it a server and an oracle of its own. The call does not return.
  if (qEnvironmentVariableIsSet("MRVD_SEGUNDA_COPIA")) segundaCopia();
  QVERIFY(dir.isValid());
  // A POSIX zone named "-03", three hours behind UTC and without summer time. update() relies on
  // it: 22:30 here is 01:30 of the next day in UTC. tzset() makes the C library take the new
  // value.
  qputenv("TZ", "<-03>3");
  tzset();
  // Opens the log that theme() later searches for its failure line.
  CrashLog::init();
  QDir().mkpath(root());
  QVERIFY(BasesTest::makeSource(root() + "/source.geojson", false));
  QDir().mkpath(dir.filePath("oracle"));
  explodeOracle.setProgram(TestPaths::python());
  // Explodes the same source, for state code 35, into the records that the downloaded base must
  // hold. It is started here and read only in download(), so its work overlaps with the first
  // cases.
  explodeOracle.setArguments({TestPaths::data("sigef/bases_oracle.py"), "explode",
                              root() + "/source.geojson", "35", dir.filePath("oracle")});
  // Its error output goes straight to the console, while standard output stays apart to be parsed
  // as JSON.
  explodeOracle.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  explodeOracle.start();
  // The parcel the "alterada" mode changes: one of the SP grid with an identifier.
  alteradaId = "sigef_geo.00001234-54aa-4bbb-8ccc-00000233168c";
  QVERIFY(BasesTest::writeAll(root() + "/alterada.txt", alteradaId.toUtf8()));
  // Two properties that differ in form: one has its code in cod_imovel and a Polygon, the other in
  // codigo and a MultiPolygon whose ring is not closed. car() expects both.
  QVERIFY(BasesTest::writeAll(
      root() + "/car.json",
      R"({"type":"FeatureCollection","features":[)"
      R"({"type":"Feature","properties":{"cod_imovel":"SP-3550308-AB12"},"geometry":{"type":"Polygon","coordinates":[[[-47.5,-23.1],[-47.45,-23.1],[-47.45,-23.05],[-47.5,-23.1]]]}},)"
      R"({"type":"Feature","properties":{"codigo":"SP-2"},"geometry":{"type":"MultiPolygon","coordinates":[[[[-47.42,-23.02],[-47.41,-23.02],[-47.41,-23.01]]]]}}]})"));
  server = std::make_unique<BasesTest::StandIn>(root());
  QVERIFY(server->port() > 0);
  net = std::make_unique<QNetworkAccessManager>();
  fator(0.01);
  // Clears saved settings first, so that the next check sees the default of the switch and not a
  // value left by an earlier run.
  MrvdFile::settings()->remove("Bases");
  QVERIFY(SigefStateBase::autoDownload());  // on at start
  // Stays set for all the cases, including jobs that start as a side effect of a theme query.
  SigefStateBase::setListener([this](const SigefStateBase::Progress& p) { notices.push_back(p); });
}

void TstSigefBasesRede::init() {
  notices.clear();
  // Called for its effect: requests logged up to now are skipped, so a case counts only its own.
  novos();
  freshBases();
  // Needed each time, because some cases point the cache at another folder.
  SigefBase::setCacheDirectory(bases());
  qputenv("MARVENDO_GEONODE_OWS", server->http("/nm").toUtf8());
  fator(0.01);
  // An empty function removes the clock that update() and due() set.
  TempoBases::setRelogio({});
  SigefBase::setForceRefresh(false);
  // Off by default in the cases, so a job starts only when forced; a case about due dates turns it
  // on itself.
  SigefStateBase::setAutoDownload(false);
}

void TstSigefBasesRede::cleanup() {
  // No job of a case runs on into the next.
  QTRY_VERIFY_WITH_TIMEOUT(!SigefStateBase::isRunning("SP"), TimeScale::timeout(120000));
}

void TstSigefBasesRede::download_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<double>("factor");
  // A page asked again appears again: {0, 0, 0, 0} is one attempt and three retries of the first
  // page.
  QTest::addColumn<QList<int>>("starts");  // startIndex of every request, in order
  QTest::addColumn<int>("total");          // the total the notices carry
  QTest::addColumn<QString>("error");      // empty for success; a prefix or "…" and a suffix
  // Failures share this opening and say after it why the earlier base stays in use.
  const QString fail = "Base do SIGEF de SP não atualizada (";
  // The third page brings 5,000, which makes 25,000 and meets the announced total, so there is no
  // fourth request.
  QTest::newRow("numberMatched") << "/nm" << 0.01 << QList<int>{0, 10000, 20000} << 25000 << "";
  QTest::newRow("totalFeatures") << "/tf" << 0.01 << QList<int>{0, 10000, 20000} << 25000 << "";
  // Without a total, -1 in the notices, the short third page is not taken for the end. One more
  // request at 25,000 has to come back empty.
  QTest::newRow("no total: to the empty page")
      << "/nt" << 0.01 << QList<int>{0, 10000, 20000, 25000} << -1 << "";
  // The next start is what has arrived so far, not a multiple of the 10,000 asked for. Eight pages
  // of 3,000 reach 24,000, and the ninth brings the last 1,000.
  QTest::newRow("server cap of 3,000")
      << "/cap3000" << 0.01 << QList<int>{0, 3000, 6000, 9000, 12000, 15000, 18000, 21000, 24000}
      << 25000 << "";
  // Each page succeeds at its fourth attempt. The failures of one page do not count against the
  // next, or the second page would end the job.
  QTest::newRow("three failures a page")
      << "/falha3-d" << 0.01
      << QList<int>{0, 0, 0, 0, 10000, 10000, 10000, 10000, 20000, 20000, 20000, 20000} << 25000
      << "";
  QTest::newRow("https") << "https:/nm" << 0.01 << QList<int>{0, 10000, 20000} << 25000 << "";
  // An empty page before the announced 25,000 is an error: taking it for the end would replace a
  // whole base with one of 10,000 parcels.
  QTest::newRow("empty second page")
      << "/vazia2" << 0.01 << QList<int>{0, 10000} << 25000
      << fail + "o INCRA parou de mandar parcelas no meio do download) — continua a base anterior";
  // One failure more than the row that recovers. The message is compared at both ends only, as the
  // Qt text in the middle holds the address.
  QTest::newRow("fourth failure")
      << "/falha4-d" << 0.01 << QList<int>{0, 0, 0, 0} << -1
      << fail + "…server replied: Internal Server Error) — continua a base anterior";
  QTest::newRow("exception report")
      << "/xmlexc" << 0.01 << QList<int>{0, 0, 0, 0} << -1
      << fail +
             "o GeoNode do INCRA recusou a consulta: <?xml version=\"1.0\"?> <ows:ExceptionReport";
  QTest::newRow("not JSON")
      << "/naojson" << 0.01 << QList<int>{0, 0, 0, 0} << -1
      << fail + "resposta do GeoNode do INCRA ilegível) — continua a base anterior";
  // A size over the limit would not change on a second attempt, so there is exactly one request.
  QTest::newRow("300 MiB announced: no retry")
      << "/grande" << 0.01 << QList<int>{0} << -1
      << fail + "resposta do servidor grande demais (limite 256 MB)) — continua a base anterior";
  // The factor is a fifth of the usual one, since each of the four attempts has to wait until its
  // time runs out.
  QTest::newRow("stalled") << "/stall" << 0.002 << QList<int>{0, 0, 0, 0} << -1
                           << fail +
                                  "tempo esgotado: o servidor não respondeu) — continua a base "
                                  "anterior";
  // A redirect must not lead from https to plain http. The refusal counts as a failed attempt,
  // hence four requests; the expected text stops before the port, which varies.
  QTest::newRow("redirect to plain http")
      << "https:/redir-http" << 0.01 << QList<int>{0, 0, 0, 0} << -1
      << fail + "endereço sem https recusado: http://127.0.0.1:";
  // Refused before any request, so no start is expected at all.
  QTest::newRow("address without https")
      << "http://geonode.exemplo.br" << 0.01 << QList<int>{} << -1
      << fail +
             "endereço sem https recusado: http://geonode.exemplo.br/geoserver/ows)"
             " — continua a base anterior";
}

// A forced full download of SP: the pages asked, the notices, and the file that takes the old
// one's place, or the old file kept.
void TstSigefBasesRede::download() {
  QFETCH(QString, base);
  QFETCH(double, factor);
  QFETCH(QList<int>, starts);
  QFETCH(int, total);
  QFETCH(QString, error);
  fator(factor);
  // Three forms: "https:/nm" loses six characters and is served over TLS as "/nm", a full http
  // address is used as it stands, and anything else is a path on the plain server.
  const QString address = base.startsWith("https:/") ? server->https(base.mid(6))
                          : base.startsWith("http:") ? base
                                                     : server->http(base);
  qputenv("MARVENDO_GEONODE_OWS", address.toUtf8());
  // An old copy (and a download an earlier run left behind).
  const QString path = SigefStateBase::filePath("SP");
  const QDateTime old = QDateTime::currentDateTime().addDays(-40);
  // One recognisable parcel in a base 40 days old. A failed download must leave this file as it
  // is, and a good one must replace it.
  SigefBase::Parcel kept;
  kept.featureId = "velha";
  kept.ring = {{-47.5, -22.9}, {-47.4, -22.9}, {-47.4, -22.8}};
  QVERIFY(SigefStateBase::writeFile(path, "SP", {kept}, old));
  QVERIFY(BasesTest::writeAll(path + ".download", "restos"));
  {
    QFile restos(path + ".download");
    QVERIFY(restos.open(QIODevice::ReadWrite));
    // Set back an hour, so that the leftover passes for one of an earlier run and not of a
    // download now under way.
    QVERIFY(restos.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                               QFileDevice::FileModificationTime));
  }
  const QByteArray before = BasesTest::readAll(path);

  // The code is given in lower case with blanks around it, yet the job and its file go by "SP".
  SigefStateBase::ensure(net.get(), " sp ", true);
  if (starts.isEmpty()) {
    QVERIFY(finished());  // refused before any request
  } else {
    QVERIFY(SigefStateBase::isRunning("SP"));
    // If this second call were not dropped, its pages would show in the log and break the count
    // below.
    SigefStateBase::ensure(net.get(), "SP", true);  // dropped: one job per state
  }
  QTRY_VERIFY_WITH_TIMEOUT(finished(), TimeScale::timeout(120000));
  QVERIFY(!SigefStateBase::isRunning("SP"));

  const QList<Pedido> sent = novos();
  QCOMPARE(int(sent.size()), int(starts.size()));
  for (int i = 0; i < sent.size(); ++i) {
    QCOMPARE(sent[i].path, QUrl(address).path() + "/geoserver/ows");
    QCOMPARE(sent[i].items, pageItems(starts[i], "uf_id=35"));
    QCOMPARE(sent[i].agent, QStringLiteral("Marvendo (base SIGEF)"));
  }

  // The notices: the start, one per page stored, the end.
  const auto& last = notices.back();
  // A refused address gives a single notice, first and last at once. Otherwise the first one
  // announces the download.
  QCOMPARE(notices.front().message, starts.isEmpty()
                                        ? last.message
                                        : "Baixando a base do SIGEF de SP (em segundo plano)...");
  for (std::size_t i = 0; i < notices.size(); ++i) {
    QCOMPARE(notices[i].uf, QStringLiteral("SP"));
    QVERIFY(!notices[i].incremental);
    // Exactly one notice ends the job, and it is the last: finished() depends on this.
    QCOMPARE(notices[i].finished, i + 1 == notices.size());
    if (i > 0 && i + 1 < notices.size()) {
      QVERIFY(notices[i].message.isEmpty());
      QCOMPARE(notices[i].total, total);
      // The number received never falls from one notice to the next, also when a page had to be
      // asked again.
      QVERIFY(notices[i].received >= notices[i - 1].received);
    }
  }
  // Neither the new working file nor the old leftover may remain, after a failure as well as after
  // success. Hidden and system entries are listed too, so that none escapes the check.
  QCOMPARE(QDir(bases()).entryList({"*.download*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
           QStringList{});
  if (!error.isEmpty()) {
    QVERIFY(!last.ok);
    if (error.contains("…"))
      QVERIFY2(last.message.startsWith(error.section("…", 0, 0)) &&
                   last.message.endsWith(error.section("…", 1)),
               qPrintable(last.message));
    else
      QVERIFY2(last.message.startsWith(error), qPrintable(last.message));
    // Byte for byte the old base: a failed download may not even touch its header.
    QCOMPARE(BasesTest::readAll(path), before);
    return;
  }
  // 25,000 features, 500 of them MultiPolygons of two pieces.
  QVERIFY(last.ok);
  // 24,500 single parcels and 500 × 2 pieces make 25,500 records.
  QCOMPARE(last.received, 25500);
  const SigefStateBase::Info info = SigefStateBase::info("SP");
  QVERIFY(info.exists);
  QCOMPARE(info.count, 25500);
  // A full download sets both dates alike; only updates move them apart.
  QCOMPARE(info.downloaded, info.updated);
  QVERIFY(std::abs(info.downloaded.secsTo(QDateTime::currentDateTime())) < 600);
  QCOMPARE(last.message, QStringLiteral("Base do SIGEF de SP baixada: 25500 parcelas, %1 MB")
                             .arg(NumeroBr::texto(info.size / 1048576.0, 1)));
  // The other rows that succeed bring the same parcels, and the oracle's output can be read only
  // once, so the comparison of all records belongs to the first row.
  if (QByteArray(QTest::currentDataTag()) != "numberMatched") return;
  // The records are the exploded source: every field, the rings to 1e-7.
  stateCopy = dir.filePath("copia_sp.mvsb");
  // Copied now, because init() empties the bases folder before the next row.
  QVERIFY(QFile::copy(SigefStateBase::filePath("SP"), stateCopy));
  QVERIFY(explodeOracle.waitForFinished(TimeScale::timeout(300000)));
  QCOMPARE(explodeOracle.exitCode(), 0);
  const QJsonArray want = QJsonDocument::fromJson(explodeOracle.readAllStandardOutput()).array();
  // The map sorts by key, which gives the order expected of the query. Two equal keys would leave
  // it smaller than 25,500.
  QMap<QString, QJsonObject> byKey;
  for (const QJsonValue& v : want) byKey.insert(v["key"].toString(), v.toObject());
  QCOMPARE(byKey.size(), 25500);
  // A rectangle over the whole globe and an empty filter return every record.
  const SigefBase::Result r = SigefStateBase::query("SP", QRectF(-180, -90, 360, 180), QString());
  QVERIFY(r.ok);
  QCOMPARE(int(r.parcels.size()), 25500);
  int i = 0;
  // Map and result are walked in step, so a record out of order fails here even when its content
  // is right.
  for (auto it = byKey.cbegin(); it != byKey.cend(); ++it, ++i) {
    const QJsonObject& w = it.value();
    const SigefBase::Parcel& p = r.parcels[std::size_t(i)];
    QCOMPARE(p.featureId, w["featureId"].toString());
    const QJsonArray ring = w["ring"].toArray();
    QCOMPARE(int(p.ring.size()), int(ring.size()));
    for (int k = 0; k < ring.size(); ++k)
      QVERIFY(std::abs(p.ring[std::size_t(k)].x() - ring[k][0].toDouble()) <= 1e-7 &&
              std::abs(p.ring[std::size_t(k)].y() - ring[k][1].toDouble()) <= 1e-7);
    // The ring is taken out because it was compared above with a tolerance of 1e-7 degrees, about
    // a centimetre, which a text comparison cannot allow.
    QJsonObject got = parcelJson(p);
    got.remove("ring");
    QJsonObject expected;
    // An empty oracle value adds no key, so the parcel must lack the field as well, and not carry
    // it empty.
    const auto put = [&](const char* key, const char* from) {
      if (!w[from].toString().isEmpty()) expected.insert(key, w[from].toString());
    };
    put("featureId", "featureId");
    put("name", "name");
    put("parcelaCodigo", "parcela_codigo");
    put("rt", "rt");
    put("situacaoInformada", "situacao_informada");
    put("codigoImovel", "codigo_imovel");
    put("dataSubmissao", "data_submissao");
    put("dataAprovacao", "data_aprovacao");
    put("status", "status");
    put("nomeArea", "nome_area");
    put("registroMatricula", "registro_matricula");
    put("dataRegistro", "data_registro");
    put("municipio", "municipio_id");
    put("natureza", "natureza");
    put("registroCns", "registro_cns");
    put("transcricao", "transcricao");
    if (w["area_hectares"].toDouble() > 0)
      expected.insert("areaHectares", w["area_hectares"].toDouble());
    // Both sides are compared as compact text, which covers all remaining fields at once and also
    // fails on a field too many.
    QCOMPARE(compact(got), compact(expected));
  }
}

// Two copies of the program download SP at once (the second a process of its own), both
// past their first page before either goes on: each writes a file of its own, neither
// touches the other's, the base that stands is whole with its true count, and each success
// line says what the base read back holds.
void TstSigefBasesRede::twoCopies() {
  // The waits as the program has them: a page held at the gate is no stalled server.
  fator(1);
  const QString address = server->http("/porta");
  qputenv("MARVENDO_GEONODE_OWS", address.toUtf8());
  // While this file does not exist, the server holds the pages after the first. One left over
  // would open the gate too early.
  QFile::remove(root() + "/porta");
  // The gate opens whatever happens, so that no page waits on after the case.
  const auto abrir = qScopeGuard([this] { BasesTest::writeAll(root() + "/porta", "aberta"); });
  SigefStateBase::ensure(net.get(), "SP", true);
  // Two notices mean the start and the first page stored. Ending on finished() too avoids a long
  // wait if the job fails early.
  QTRY_VERIFY_WITH_TIMEOUT(notices.size() >= 2 || finished(), TimeScale::timeout(120000));
  QVERIFY(!finished());
  QProcess outra;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // This variable sends the child's initTestCase() into segundaCopia(), with the same bases folder
  // as this process.
  env.insert("MRVD_SEGUNDA_COPIA", bases());
  outra.setProcessEnvironment(env);
  outra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  outra.start(QCoreApplication::applicationFilePath(), {"-silent"});
  QVERIFY(outra.waitForStarted(TimeScale::timeout(30000)));
  QByteArray linhas;
  // Each poll appends what has arrived and counts over all of it, so lines that come in several
  // pieces are still found. A child that has died ends the wait as well.
  QTRY_VERIFY_WITH_TIMEOUT((linhas += outra.readAllStandardOutput()).count("página ") >= 2 ||
                               outra.state() == QProcess::NotRunning,
                           TimeScale::timeout(120000));
  // Neither copy may have ended before the gate opens, otherwise the two downloads would not
  // overlap.
  QVERIFY2(linhas.count("página ") >= 2 && !linhas.contains("fim "), linhas.constData());
  // Both are past their first page: the rest of the pages now.
  QVERIFY(BasesTest::writeAll(root() + "/porta", "aberta"));
  QTRY_VERIFY_WITH_TIMEOUT(finished(), TimeScale::timeout(120000));
  // The state is asked first because waitForFinished() returns false for a process that has
  // already ended.
  QVERIFY(outra.state() == QProcess::NotRunning ||
          outra.waitForFinished(TimeScale::timeout(120000)));
  QCOMPARE(outra.exitStatus(), QProcess::NormalExit);
  QCOMPARE(outra.exitCode(), 0);
  // The "fim" line is the child's last output, so the rest is read only after it has exited.
  linhas += outra.readAllStandardOutput();

  const SigefStateBase::Info info = SigefStateBase::info("SP");
  QVERIFY(info.exists);
  QCOMPARE(info.count, 25500);
  const SigefBase::Result r = SigefStateBase::query("SP", QRectF(-180, -90, 360, 180), QString());
  QVERIFY(r.ok);
  // Two downloads into one file would give twice the records or a broken file. The exact count
  // shows that one whole base stands.
  QCOMPARE(int(r.parcels.size()), 25500);
  QCOMPARE(QDir(bases()).entryList({"*.download*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
           QStringList{});
  // One size serves both messages, since each copy must report the base that stands in the end.
  const QString mb = NumeroBr::texto(info.size / 1048576.0, 1);
  const QString sua = QString("Base do SIGEF de SP baixada: 25500 parcelas, %1 MB").arg(mb);
  const QString daOutra = QString(
                              "Base do SIGEF de SP baixada também por outra cópia do programa, "
                              "que a gravou: 25500 parcelas, %1 MB")
                              .arg(mb);
  // What follows "fim " is the flag, a blank and the message, so the text "1 " comes first and
  // mid(2) below gives the message alone.
  const QString fimOutra = QString::fromUtf8(linhas.mid(linhas.indexOf("fim ") + 4)).trimmed();
  // Each says what it read back: its own file, or the other copy's that took its place.
  QVERIFY(notices.back().ok);
  QVERIFY2(fimOutra.startsWith("1 "), qPrintable(fimOutra));
  // Which copy writes last is a matter of timing, so each of the two may give either sentence.
  for (const QString& dita : {notices.back().message, fimOutra.mid(2)})
    QVERIFY2(dita == sua || dita == daOutra, qPrintable(dita));
}

// Updates: the date filter from midnight UTC of the day before the reference date, nothing new
// (only the header's date changes), then one changed parcel stored once.
void TstSigefBasesRede::downloadIntoAnotherAccountsFolder_data() {
  // The rows give the kind of folder above the cache and the refusal expected for it, with a %1
  // where the folder's name goes.
  SharedFolders::plantedRows();
}

// The cache folder made by another account (or lying in a folder it may write), its link at
// the download's name leading to a private file of this account's: nothing is asked of the
// server, nothing written, and the notice names the folder.
void TstSigefBasesRede::downloadIntoAnotherAccountsFolder() {
  QFETCH(QString, above);
  QFETCH(QString, refusal);
  TestAccount other;
  // A second account is needed to own the folder; where the machine offers none the case is
  // skipped, not failed.
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  // 28 bytes × 1,786 = 50,008, cut to 50,000: long enough that a write or truncation through the
  // link would show.
  const QByteArray segredo = QByteArray("planilha privada 0123456789\n").repeated(1786).left(50000);
  // Taken while the cache still points at the ordinary folder; only the name matters, as the link
  // must stand exactly where the download would write.
  const QString base = QFileInfo(SigefStateBase::filePath("SP")).fileName();
  const QString cache = place.plantedFolder(other, above, "bases", base + ".download", segredo);
  QVERIFY(!cache.isEmpty());
  SigefBase::setCacheDirectory(cache);
  SigefStateBase::ensure(net.get(), "SP", true);
  QTRY_VERIFY_WITH_TIMEOUT(finished(), TimeScale::timeout(120000));
  // Opening the link for writing would have emptied or changed this file of the user's own.
  QCOMPARE(SharedFolders::readFile(place.privateFile()), segredo);
  // The folder is checked before the first request, so a refusal costs no traffic.
  QVERIFY(novos().isEmpty());
  QVERIFY(!notices.back().ok);
  QCOMPARE(notices.back().message,
           "Base do SIGEF de SP não atualizada (" + refusal.arg(place.base()) + ")");
  // Nothing new has appeared beside the private file either.
  QCOMPARE(QDir(place.base() + "/casa")
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{"privado"});
  // The planted link itself stays where it was: it is neither followed nor removed.
  QCOMPARE(
      QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{base + ".download"});
}

void TstSigefBasesRede::update() {
  const QDateTime now = QDateTime::currentDateTime();
  // The clock stands still at a known moment, so the date written to the file can be compared
  // exactly.
  TempoBases::setRelogio([now] { return now; });
  // Downloaded ten days ago at 22:30 here: already the next day in UTC.
  const QDateTime downloaded(now.date().addDays(-10), QTime(22, 30));
  // With the zone at -03, a download on the 5th at 22:30 happened on the 6th at 01:30 UTC. The day
  // before in UTC is the 5th, which is why the local date serves here.
  const QString since = downloaded.date().toString("yyyy-MM-dd") + "T00:00:00Z";
  // Both dates are asked for: a parcel submitted long ago but approved since then is a change too.
  const QString filter =
      QString("uf_id=35 AND (data_submissao > '%1' OR data_aprovacao > '%1')").arg(since);
  // Has the identifier of the parcel the server will later send changed, with another area name,
  // so that one can be seen to replace the other.
  SigefBase::Parcel velha;
  velha.featureId = alteradaId;
  velha.nomeArea = velha.name = "Velha";
  velha.ring = {{-47.5, -22.9}, {-47.4, -22.9}, {-47.4, -22.8}};
  const QString path = SigefStateBase::filePath("SP");
  QVERIFY(SigefStateBase::writeFile(path, "SP", {velha}, downloaded));
  const QByteArray before = BasesTest::readAll(path);
  // This case is about updates that start because they are due, so the switch has to be on.
  SigefStateBase::setAutoDownload(true);

  SigefStateBase::ensure(net.get(), "SP", false);
  QTRY_VERIFY_WITH_TIMEOUT(finished(), TimeScale::timeout(60000));
  QList<Pedido> sent = novos();
  QCOMPARE(int(sent.size()), 1);
  // One page from the start: an empty answer ends an update, although it would be an error in the
  // middle of a full download.
  QCOMPARE(sent[0].items, pageItems(0, filter));
  QCOMPARE(notices.front().message,
           QStringLiteral("Atualizando a base do SIGEF de SP (só as parcelas novas)..."));
  QVERIFY(notices.front().incremental && notices.back().incremental && notices.back().ok);
  QCOMPARE(notices.back().message,
           QStringLiteral("Base do SIGEF de SP atualizada: 0 parcela(s) nova(s) ou alterada(s)"));
  const QByteArray after = BasesTest::readAll(path);
  // The records after the first 64 bytes and the first 20 bytes of the header are unchanged; only
  // bytes 20 to 63 may differ.
  QCOMPARE(after.mid(64), before.mid(64));
  QCOMPARE(after.left(20), before.left(20));
  SigefStateBase::Info info = SigefStateBase::info("SP");
  // The download date stays, since the next full download is reckoned from it.
  QCOMPARE(info.downloaded, downloaded);
  QCOMPARE(info.updated, now);
  QCOMPARE(info.count, 1);

  // Updated now: nothing due. Seven days on, the update's own date is the reference.
  SigefStateBase::ensure(net.get(), "SP", false);
  QVERIFY(!SigefStateBase::isRunning("SP"));
  // Seven days after the update is the first day on which another one falls due.
  const QDateTime later = now.addDays(7);
  TempoBases::setRelogio([later] { return later; });
  qputenv("MARVENDO_GEONODE_OWS", server->http("/alterada").toUtf8());
  // Without this, finished() would still see the end of the first update and the wait would be
  // over at once.
  notices.clear();
  SigefStateBase::ensure(net.get(), "SP", false);
  QTRY_VERIFY_WITH_TIMEOUT(finished(), TimeScale::timeout(60000));
  sent = novos();
  QCOMPARE(int(sent.size()), 1);
  // The reference is now the date of the last update and no longer that of the download, converted
  // to UTC before the day is taken off.
  const QString since2 = now.toUTC().date().addDays(-1).toString("yyyy-MM-dd") + "T00:00:00Z";
  QCOMPARE(
      sent[0].items,
      pageItems(
          0, QString("uf_id=35 AND (data_submissao > '%1' OR data_aprovacao > '%1')").arg(since2)));
  QCOMPARE(notices.back().message,
           QStringLiteral("Base do SIGEF de SP atualizada: 1 parcela(s) nova(s) ou alterada(s)"));
  const SigefBase::Result r = SigefStateBase::query("SP", QRectF(-180, -90, 360, 180), QString());
  // The file holds two records with this identifier, but the query gives only the newer one.
  QCOMPARE(int(r.parcels.size()), 1);
  QCOMPARE(r.parcels[0].featureId, alteradaId);
  QCOMPARE(r.parcels[0].nomeArea, QStringLiteral("Alterada"));
  QCOMPARE(r.source, "base do INCRA salva no computador (atualizada em " +
                         later.toString("dd/MM/yyyy") + ")");
  info = SigefStateBase::info("SP");
  // Both records count here: an update appends and leaves the old record in the file.
  QCOMPARE(info.count, 2);
  QCOMPARE(info.updated, later);
}

void TstSigefBasesRede::due_data() {
  QTest::addColumn<int>("downloaded");  // days ago; -1 for no file
  QTest::addColumn<int>("updated");     // days ago; -1 for none
  // 0 means nothing due, 1 an update and 2 a full download.
  QTest::addColumn<int>("need");
  QTest::newRow("29 and 3 days") << 29 << 3 << 0;
  // Thirty days after the download the whole base is due again, however recent the last update.
  QTest::newRow("30 days") << 30 << 3 << 2;
  // Never updated: the days run from the download, and 10 is past the 7 of an update.
  QTest::newRow("10 days, not updated") << 10 << -1 << 1;
  QTest::newRow("10 and 3 days") << 10 << 3 << 0;
  // On the seventh day an update is due, while the download is still one day short of thirty.
  QTest::newRow("29 and 7 days") << 29 << 7 << 1;
  // One day below the limit, counted from the download because no update was made.
  QTest::newRow("6 days, not updated") << 6 << -1 << 0;
  QTest::newRow("no file") << -1 << -1 << 2;
}

void TstSigefBasesRede::due() {
  QFETCH(int, downloaded);
  QFETCH(int, updated);
  QFETCH(int, need);
  // Calendar days: a minute after midnight counts a whole day since the evening before.
  const QDateTime now(QDate(2025, 3, 10), QTime(0, 1));
  SigefStateBase::Info info;
  info.exists = downloaded >= 0;
  // 23:59 against the 00:01 of now: a date "7 days ago" is only six days and two minutes back, but
  // must count as seven.
  if (downloaded >= 0) info.downloaded = QDateTime(now.date().addDays(-downloaded), QTime(23, 59));
  if (updated >= 0) info.updated = QDateTime(now.date().addDays(-updated), QTime(23, 59));
  QCOMPARE(SigefStateBase::need(info, now), need);
  // ensure decides alike: a job starts only when something is due.
  TempoBases::setRelogio([now] { return now; });
  SigefStateBase::setAutoDownload(true);
  // A job that starts here fails on every page, which is enough: only its start is looked at, and
  // cleanup() waits for its end.
  qputenv("MARVENDO_GEONODE_OWS", server->http("/e500").toUtf8());
  if (downloaded >= 0) {
    QVERIFY(SigefStateBase::writeFile(SigefStateBase::filePath("SP"), "SP", {}, info.downloaded));
    // Appending no parcels writes only the update date, which gives a file with both dates and no
    // records.
    if (updated >= 0)
      QVERIFY(SigefStateBase::appendToFile(SigefStateBase::filePath("SP"), {}, info.updated));
  }
  SigefStateBase::ensure(net.get(), "SP", false);
  // Counted before the event loop runs again, so a job that was due has given its first notice and
  // nothing more.
  QCOMPARE(notices.size(), std::size_t(need ? 1 : 0));
  // An update announces itself as incremental, a full download does not.
  if (need) QCOMPARE(notices[0].incremental, need == 1);
}

void TstSigefBasesRede::jobStarts() {
  // Nothing for an unknown state or without a network manager.
  SigefStateBase::setAutoDownload(true);
  // Forced, so it is the unknown code that stops the job and not the date or the switch.
  SigefStateBase::ensure(net.get(), "XX", true);
  SigefStateBase::ensure(nullptr, "SP", true);
  QVERIFY(notices.empty());
  // With the switch off, not even a missing file starts a job.
  SigefStateBase::setAutoDownload(false);
  SigefStateBase::ensure(net.get(), "SP", false);
  // The switch is asked before the state of the file, so even a base that does not exist is left
  // alone.
  QVERIFY(notices.empty());
  QVERIFY(novos().isEmpty());
  // A folder that cannot be had (a file on its way): only the finished notice, no request.
  QVERIFY(BasesTest::writeAll(dir.filePath("arquivo"), "x"));
  // The parent of this folder is an ordinary file, so the folder can neither exist nor be created.
  SigefBase::setCacheDirectory(dir.filePath("arquivo/bases"));
  SigefStateBase::ensure(net.get(), "SP", true);
  // The refusal comes before ensure() returns, without a turn of the event loop and without a
  // start notice.
  QCOMPARE(notices.size(), std::size_t(1));
  QCOMPARE(notices[0].message,
           QStringLiteral("Base do SIGEF de SP não atualizada (pasta inexistente)"));
  QVERIFY(notices[0].finished && !notices[0].ok);
  QVERIFY(novos().isEmpty());
}

// The WFS road of the theme query: the request, the answer filtered by distance, the cache it
// leaves, the failures and what the log keeps.
void TstSigefBasesRede::theme() {
  std::vector<SigefBase::Result> got;
  // Asks one theme and waits for its single answer. It empties got first, so a result still needed
  // later has to be copied out.
  const auto ask = [&](const QString& theme = kTheme) {
    got.clear();
    SigefBase::fetchTheme(net.get(), theme, kCenter, 5000,
                          [&](SigefBase::Result r) { got.push_back(std::move(r)); });
    QVERIFY(got.empty());  // never before fetchTheme returns
    // Waits for a size of exactly one: a second callback during the wait would make it fail.
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), std::size_t(1), TimeScale::timeout(30000));
  };
  // The file this query leaves. The cases below remove it whenever a request has to go out, as a
  // young cache would answer in its place.
  const QString cache = SigefBase::areaCachePath(kTheme, kCenter, 5000);
  const SigefBase::interno::Retangulo box = SigefBase::interno::retanguloDaConsulta(kCenter, 5000);
  // The half height is 5,000 m / 111,320 m per degree = 0.04491556. The half width is that divided
  // by the cosine of 22.9°, 0.04875844, since degrees of longitude are shorter here.
  const QString filter =
      "BBOX(geometry,-47.54875844,-22.94491556,-47.45124156,-22.85508444,'EPSG:4674') AND "
      "natureza='Particular'";
  ask();
  QList<Pedido> sent = novos();
  QCOMPARE(int(sent.size()), 1);
  QCOMPARE(sent[0].path, QStringLiteral("/nm/geoserver/ows"));
  // Unlike the pages of a state there is no start or sort order: one request for at most 5,000
  // parcels, and what is beyond that is only told in the note.
  QCOMPARE(sent[0].items, (QList<QPair<QString, QString>>{{"service", "WFS"},
                                                          {"version", "2.0.0"},
                                                          {"request", "GetFeature"},
                                                          {"typeNames", "geonode:sigef_geo"},
                                                          {"outputFormat", "application/json"},
                                                          {"srsName", "EPSG:4674"},
                                                          {"count", "5000"},
                                                          {"cql_filter", filter}}));
  // The theme query goes out under a browser's name, while the state download gives the program's
  // own.
  QCOMPARE(sent[0].agent,
           QStringLiteral(
               "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/120.0.0.0 Safari/537.36"));
  // Kept as the yardstick for the rest of the case: its totals are compared with those of later
  // answers.
  SigefBase::Result r = got[0];
  QVERIFY(r.ok);
  QVERIFY(r.source.isEmpty());
  QVERIFY(r.totalMatched == r.returned && r.returned > 300);
  // The box's parcels before the distance filter, and those within 5 km of the centre.
  const SigefBase::Result whole = SigefBase::parseGeoJson(BasesTest::readAll(cache));
  // boxCount is taken before the distance filter, so it can be larger than the number of parcels
  // returned.
  QCOMPARE(r.boxCount, int(whole.parcels.size()));
  // Both sides are packed with the same neutral fields, so that only the parcels decide the
  // comparison.
  QCOMPARE(compact(BasesTest::resultJson(
               {true, {}, SigefBase::filterNearby(whole.parcels, kCenter, 5000), 0, {}, -1, -1})),
           compact(BasesTest::resultJson({true, {}, r.parcels, 0, {}, -1, -1})));
  // The corners of the box lie farther than 5 km from the centre, so some parcels must drop out.
  // Equal sizes would mean that the filter did nothing.
  QVERIFY(r.parcels.size() < whole.parcels.size());
  for (const auto& p : whole.parcels) QCOMPARE(p.natureza, QStringLiteral("Particular"));

  // Cut by the service: the note says how many came of how many.
  qputenv("MARVENDO_GEONODE_OWS", server->http("/cap3").toUtf8());
  // The answer of the first query is still young and would be used without asking the server.
  QFile::remove(cache);
  ask();
  // The total is that of the first, complete answer: the server announces the full number but
  // sends only three.
  QCOMPARE(got[0].source,
           QString("só 3 de %1 parcelas da área vieram do INCRA (limite por consulta)")
               .arg(r.totalMatched));
  QCOMPARE(got[0].boxCount, 3);

  // A failure without a cache: the failed answer and one log line with the address.
  qputenv("MARVENDO_GEONODE_OWS", server->http("/e500").toUtf8());
  QFile::remove(cache);
  // Drops the requests logged so far.
  novos();
  ask();
  QVERIFY(!got[0].ok);
  QVERIFY2(got[0].error.startsWith("HTTP 500 — ") &&
               got[0].error.endsWith("server replied: Internal Server Error"),
           qPrintable(got[0].error));
  // A failed answer carries no parcels and no counts; -1 stands for "not known", as distinct from
  // a true zero.
  QVERIFY(got[0].parcels.empty() && got[0].boxCount == 0 && got[0].totalMatched == -1 &&
          got[0].returned == -1);
  const QString url =
      SigefBase::buildGeoNodeRequestUrl(kTheme, box.minLon, box.minLat, box.maxLon, box.maxLat);
  // The line is put through the same redaction as the log, so the address is looked for in the
  // form in which it was written.
  QVERIFY(
      BasesTest::readAll(CrashLog::logFilePath())
          .contains(LogRedaction::redact("SIGEF — GeoNode do INCRA: " + got[0].error + " — " + url)
                        .toUtf8()));

  // Answers the service never gives: no request at all.
  novos();
  // The theme is not one the service has, so the answer is a fixed explanation and no request goes
  // out.
  ask("acervo_fundiario_sp");
  QCOMPARE(got[0].error,
           QStringLiteral("não está no GeoNode do INCRA (o Acervo Fundiário foi desativado)"));
  qputenv("MARVENDO_GEONODE_OWS", "http://geonode.exemplo.br");
  ask();
  QCOMPARE(got[0].error,
           QStringLiteral("endereço sem https recusado: http://geonode.exemplo.br/geoserver/ows"));
  // Covers both refusals above: neither the unknown theme nor the plain http address reached the
  // server.
  QVERIFY(novos().isEmpty());

  // Over https with the stand-in's certificate.
  qputenv("MARVENDO_GEONODE_OWS", server->https("/nm").toUtf8());
  ask();
  QVERIFY(got[0].ok);
  QCOMPARE(got[0].boxCount, r.boxCount);
  // One request shows that the answer came over the network and not from a cache file.
  QCOMPARE(int(novos().size()), 1);
}

// The area cache: 6 calendar days young enough, 7 not; a 0-byte file never used; on failure
// any age serves, with its note; the folder trimmed after each write.
void TstSigefBasesRede::themeCache() {
  std::vector<SigefBase::Result> got;
  const auto ask = [&] {
    got.clear();
    SigefBase::fetchTheme(net.get(), kTheme, kCenter, 5000,
                          [&](SigefBase::Result r) { got.push_back(std::move(r)); });
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), std::size_t(1), TimeScale::timeout(30000));
  };
  const QString cache = SigefBase::areaCachePath(kTheme, kCenter, 5000);
  // Sets the file to one minute past midnight of that day. Whole calendar days are counted, so the
  // hour at which the test runs makes no difference.
  const auto age = [&](int days) {
    QFile f(cache);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime(QDate::currentDate().addDays(-days), QTime(0, 1)),
                          QFileDevice::FileModificationTime));
  };
  // Trimming: 40 days old goes; the oldest of the rest go until 256 MiB are left; the new
  // file and other files stay. (Sparse files: sizes without the disk.)
  const auto make = [&](const QString& name, qint64 size, int days) {
    QFile f(bases() + "/" + name);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(size));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-days),
                          QFileDevice::FileModificationTime));
  };
  // Removed for its age alone; its 10 bytes do not matter.
  make("velha.geojson", 10, 40);
  // 200 + 100 MiB exceed 256, so the older of the two goes. The remaining 100 MiB and the new file
  // fit, and grande2 stays.
  make("grande1.geojson", 200LL << 20, 3);
  make("grande2.geojson", 100LL << 20, 2);
  // As old as the first, but no .geojson, so the trimming leaves it alone.
  make("sigef_sp.mvsb.old", 10, 40);
  ask();
  QVERIFY(got[0].ok);
  QCOMPARE(int(novos().size()), 1);
  QStringList left = QDir(bases()).entryList(QDir::Files, QDir::Name);
  // The name holds the theme and the box in thousandths of a degree, with an underscore for the
  // minus: -47.54875844 becomes "_47549" and -22.94491556 "_22945".
  QCOMPARE(left, (QStringList{"certificada_sigef_particular_sp__47549__22945__47451__22855.geojson",
                              "grande2.geojson", "sigef_sp.mvsb.old"}));
  // The answer from the network, against which the cached ones below are compared.
  const SigefBase::Result fresh = got[0];

  age(6);
  ask();
  // At six days the file answers alone; the note gives its date.
  QVERIFY(novos().isEmpty());
  QCOMPARE(got[0].source,
           "base salva em " + QDate::currentDate().addDays(-6).toString("dd/MM/yyyy"));
  QCOMPARE(got[0].boxCount, fresh.boxCount);
  QCOMPARE(compact(BasesTest::resultJson({true, {}, got[0].parcels, 0, {}, -1, -1})),
           compact(BasesTest::resultJson({true, {}, fresh.parcels, 0, {}, -1, -1})));

  // Seven days: the service is asked; when it fails the old copy still answers, with a note.
  age(7);
  qputenv("MARVENDO_GEONODE_OWS", server->http("/e500").toUtf8());
  ask();
  // At seven days the server is asked first, and the old file is only the second choice.
  QCOMPARE(int(novos().size()), 1);
  QVERIFY(got[0].ok);
  // The note gives both the date of the copy and the reason the server did not answer, so the user
  // can see that the data are old.
  QVERIFY2(got[0].source.startsWith("base salva em " +
                                    QDate::currentDate().addDays(-7).toString("dd/MM/yyyy") +
                                    " (o INCRA não respondeu: HTTP 500 — ") &&
               got[0].source.endsWith("Internal Server Error)"),
           qPrintable(got[0].source));
  QCOMPARE(got[0].boxCount, fresh.boxCount);

  // A young but unreadable file is removed and the service asked.
  QVERIFY(BasesTest::writeAll(cache, "{quebrado"));
  ask();
  QCOMPARE(int(novos().size()), 1);
  // The server still fails here and the unreadable file offers nothing to fall back on, so the
  // error reaches the caller.
  QVERIFY(!got[0].ok);
  QVERIFY(!QFile::exists(cache));

  // Empty: neither used nor removed; the answer replaces it.
  qputenv("MARVENDO_GEONODE_OWS", server->http("/nm").toUtf8());
  QVERIFY(BasesTest::writeAll(cache, ""));
  ask();
  // An empty file does not count as a cache, though its date is of today.
  QCOMPARE(int(novos().size()), 1);
  QVERIFY(got[0].ok && got[0].source.isEmpty());
  QVERIFY(QFileInfo(cache).size() > 0);

  // Forced: the young cache is passed over (and the state's download starts beside).
  SigefBase::setForceRefresh(true);
  ask();
  QVERIFY(got[0].ok && got[0].source.isEmpty());
  // Forcing also starts the state download, even with the automatic switch off. Its pages are in
  // the log too, so it has to end before they are counted.
  QTRY_VERIFY_WITH_TIMEOUT(finished(), TimeScale::timeout(120000));
  int themeRequests = 0;
  // The count of 5000 marks a theme query, as the pages of the state ask for 10000. Adding the
  // bool counts the matches.
  for (const Pedido& p : novos()) themeRequests += p.items.contains({"count", "5000"});
  QCOMPARE(themeRequests, 1);
}

// The state copy answers first, without the network; while its job runs the note says so;
// forced, the WFS answers and a full download starts.
void TstSigefBasesRede::themeStateCopy() {
  // The file of the whole download above.
  QVERIFY(!stateCopy.isEmpty());
  // Placed where the state base belongs, in a folder that init() has just emptied: there is no
  // area cache that could answer instead.
  QVERIFY(QFile::copy(stateCopy, SigefStateBase::filePath("SP")));
  std::vector<SigefBase::Result> got;
  const auto ask = [&] {
    got.clear();
    SigefBase::fetchTheme(net.get(), kTheme, kCenter, 5000,
                          [&](SigefBase::Result r) { got.push_back(std::move(r)); });
    QVERIFY(got.empty());
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), std::size_t(1), TimeScale::timeout(30000));
  };
  ask();
  // Nothing was asked, neither for the theme nor for the state.
  QVERIFY(novos().isEmpty());
  const QString today = QDate::currentDate().toString("dd/MM/yyyy");
  QCOMPARE(got[0].source, "base do INCRA salva no computador (atualizada em " + today + ")");
  const SigefBase::interno::Retangulo b = SigefBase::interno::retanguloDaConsulta(kCenter, 5000);
  // QRectF takes a corner and a size, hence the differences. The same box and filter as in the WFS
  // query must give the same selection from the file.
  const SigefBase::Result box = SigefStateBase::query(
      "SP", QRectF(b.minLon, b.minLat, b.maxLon - b.minLon, b.maxLat - b.minLat),
      "natureza='Particular'");
  QCOMPARE(got[0].boxCount, int(box.parcels.size()));
  // The distance filter also applies to parcels from the state copy.
  QCOMPARE(compact(BasesTest::resultJson({true, {}, got[0].parcels, 0, {}, -1, -1})),
           compact(BasesTest::resultJson(
               {true, {}, SigefBase::filterNearby(box.parcels, kCenter, 5000), 0, {}, -1, -1})));

  // A job of the state running (retrying a failing page): the note.
  fator(0.1);
  qputenv("MARVENDO_GEONODE_OWS", server->http("/e500").toUtf8());
  // The failing pages and their retries keep this job alive while the query below is answered; the
  // longer waits give it the time.
  SigefStateBase::ensure(net.get(), "SP", true);
  notices.clear();
  ask();
  QCOMPARE(got[0].source, "base do INCRA salva no computador (atualizada em " + today +
                              "); atualizando em segundo plano");
  QTRY_VERIFY_WITH_TIMEOUT(finished(), TimeScale::timeout(120000));
  QVERIFY(!notices.back().ok);
  // The failed job has not cost the state its base.
  QVERIFY(QFile::exists(SigefStateBase::filePath("SP")));
  novos();

  // Forced: the WFS, and a full download of the state.
  fator(0.01);
  qputenv("MARVENDO_GEONODE_OWS", server->http("/nm").toUtf8());
  notices.clear();
  SigefBase::setForceRefresh(true);
  ask();
  // An empty source means a fresh and complete answer from the service: the state copy, though
  // present, was passed over.
  QVERIFY(got[0].source.isEmpty());
  // Forced, the state is downloaded whole and not merely updated, although its file is of today.
  QCOMPARE(notices.front().message,
           QStringLiteral("Baixando a base do SIGEF de SP (em segundo plano)..."));
  QTRY_VERIFY_WITH_TIMEOUT(finished(), TimeScale::timeout(120000));
  QStringList filters;
  // The filter is the last item of a theme query, which is what last() relies on.
  for (const Pedido& p : novos())
    if (p.items.contains({"count", "5000"})) filters << p.items.last().second;
  QCOMPARE(filters,
           QStringList{
               "BBOX(geometry,-47.54875844,-22.94491556,-47.45124156,-22.85508444,'EPSG:4674') AND "
               "natureza='Particular'"});
}

namespace {

// The digest comes from Python's hashlib, so the program's own hash is checked against another
// implementation. If the script fails the text is empty, and the length check in snci() notices.
QString sha256(const QString& path) {
  const RunTool::Result r = RunTool::python(
      "import hashlib,sys; print(hashlib.sha256(open(sys.argv[1],'rb').read()).hexdigest())",
      {path});
  return QString::fromLatin1(r.out.trimmed());
}

}  // namespace

void TstSigefBasesRede::snci_data() {
  QTest::addColumn<QString>("mirrors");    // "a;b" under the stand-in's /files/, or full addresses
  QTest::addColumn<QJsonObject>("entry");  // the SP entry; "sha256" "good", "GOOD" or a text
  QTest::addColumn<QStringList>("files");  // mirror/name: "good" or "bad" bytes
  QTest::addColumn<QStringList>("asked");  // the paths requested
  QTest::addColumn<QString>("message");    // empty for success; "…" ends a prefix
  const QString name = "snci_sp_2026.mvsn";
  const QJsonObject good{{"arquivo", name}, {"sha256", "good"}};
  const QString corrupt =
      "a base SNCI baixada veio corrompida (confira a internet e tente de novo)";
  // A mirror that answers with a good manifest also supplies the file; the second is never
  // contacted.
  QTest::newRow("first mirror") << "a;b" << good << QStringList{"a/" + name + ":good"}
                                << QStringList{"/files/a/manifesto.json", "/files/a/" + name} << "";
  // Digests are compared without regard to case.
  QTest::newRow("upper-case digest")
      << "a" << QJsonObject{{"arquivo", name}, {"sha256", "GOOD"}}
      << QStringList{"a/" + name + ":good"}
      << QStringList{"/files/a/manifesto.json", "/files/a/" + name} << "";
  // No folder "x" is made, so its manifest request fails and the search moves on. The file then
  // comes from the mirror whose manifest was read.
  QTest::newRow("first refuses its manifest: the second's manifest and file")
      << "x;b" << good << QStringList{"b/" + name + ":good"}
      << QStringList{"/files/x/manifesto.json", "/files/b/manifesto.json", "/files/b/" + name}
      << "";
  // The second mirror's file is held against the digest like that of the first: coming second
  // earns it no exception.
  QTest::newRow("first refuses its manifest: the second's file checked against its digest")
      << "x;b" << good << QStringList{"b/" + name + ":bad"}
      << QStringList{"/files/x/manifesto.json", "/files/b/manifesto.json", "/files/b/" + name}
      << corrupt;
  // Once a manifest has been accepted the choice of mirror is final, and a later failure is
  // reported instead of trying the next.
  QTest::newRow("file missing on the first: the second not tried")
      << "a;b" << good << QStringList{"b/" + name + ":good"}
      << QStringList{"/files/a/manifesto.json", "/files/a/" + name}
      << "não deu para baixar a base SNCI: HTTP 404 — …";
  QTest::newRow("wrong on the first: the second not tried")
      << "a;b" << good << QStringList{"a/" + name + ":bad", "b/" + name + ":good"}
      << QStringList{"/files/a/manifesto.json", "/files/a/" + name} << corrupt;
  QTest::newRow("file too large")
      << "a" << good << QStringList{"a/" + name + ":large"}
      << QStringList{"/files/a/manifesto.json", "/files/a/" + name}
      << "não deu para baixar a base SNCI: resposta do servidor grande demais (limite 256 MB)";
  // Without a digest the file could not be checked, so it is not even requested.
  QTest::newRow("no digest")
      << "a" << QJsonObject{{"arquivo", name}} << QStringList{"a/" + name + ":good"}
      << QStringList{"/files/a/manifesto.json"}
      << "a base SNCI de SP no servidor não traz o resumo SHA-256; nada foi baixado";
  QTest::newRow("short digest")
      << "a" << QJsonObject{{"arquivo", name}, {"sha256", "abc"}} << QStringList{}
      << QStringList{"/files/a/manifesto.json"}
      << "a base SNCI de SP no servidor não traz o resumo SHA-256; nada foi baixado";
  const QString badName =
      "a base SNCI de SP no servidor tem um nome de arquivo inválido; nada foi baixado";
  // A name with a path in it could lead out of the folder; it is refused as soon as the manifest
  // has been read.
  QTest::newRow("name with a folder")
      << "a" << QJsonObject{{"arquivo", "../" + name}, {"sha256", "good"}} << QStringList{}
      << QStringList{"/files/a/manifesto.json"} << badName;
  QTest::newRow("name of another kind")
      << "a" << QJsonObject{{"arquivo", "snci_sp.zip"}, {"sha256", "good"}} << QStringList{}
      << QStringList{"/files/a/manifesto.json"} << badName;
  // The manifest was read and simply lacks the state. That is an answer and not a failure, so the
  // second mirror is not asked.
  QTest::newRow("state missing: the second not tried")
      << "a;b" << QJsonObject{} << QStringList{} << QStringList{"/files/a/manifesto.json"}
      << "não há base SNCI de SP no servidor";
  QTest::newRow("every manifest missing: the last one's error")
      << "x;y" << good << QStringList{}
      << QStringList{"/files/x/manifesto.json", "/files/y/manifesto.json"}
      << "não deu para baixar a base SNCI: HTTP 404 — …";
  // 1,100,000 blanks before valid JSON: only the size can be the reason for the refusal.
  QTest::newRow("manifest too large")
      << "big" << good << QStringList{} << QStringList{"/files/big/manifesto.json"}
      << "não deu para baixar a base SNCI: resposta do servidor grande demais (limite 1 MB)";
  // The plain http address is passed over without a request, as if its manifest had failed.
  QTest::newRow("mirror without https: the next one")
      << "http://snci.exemplo.br/snci/;b" << good << QStringList{"b/" + name + ":good"}
      << QStringList{"/files/b/manifesto.json", "/files/b/" + name} << "";
  QTest::newRow("only a mirror without https")
      << "http://snci.exemplo.br/snci/" << good << QStringList{} << QStringList{}
      << "não deu para baixar a base SNCI: endereço sem https recusado: "
         "http://snci.exemplo.br/snci/manifesto.json";
  QTest::newRow("https") << "https:a" << good << QStringList{"a/" + name + ":good"}
                         << QStringList{"/files/a/manifesto.json", "/files/a/" + name} << "";
  // Separators without text between them give no address, and the message says that none is
  // configured.
  QTest::newRow("separators only") << ";;" << good << QStringList{} << QStringList{}
                                   << "nenhum endereço de base SNCI configurado";
}

// A state's SNCI file from the mirrors, checked against the manifest's digest.
void TstSigefBasesRede::snci() {
  QFETCH(QString, mirrors);
  QFETCH(QJsonObject, entry);
  QFETCH(QStringList, files);
  QFETCH(QStringList, asked);
  QFETCH(QString, message);
  const QString filesDir = root() + "/files";
  // Each row starts from an empty folder, otherwise a good file of an earlier row could stand in
  // for one that should be absent.
  QDir(filesDir).removeRecursively();
  // The file: two records written by Python's zlib; a "bad" copy differs in one byte.
  const QString goodFile = dir.filePath("snci_good.mvsn");
  // Built once for all the rows and kept in the members, since each build runs Python twice.
  if (snciGood.isEmpty()) {
    QJsonObject pedido{
        {"records",
         QJsonArray{QJsonObject{
             {"box", QJsonArray{-47.3, -22.7, -47.2, -22.6}},
             {"texts", QJsonArray{"Fazenda", "950", "SP-1", "20190315", "12.5", "Ana", "1", "08"}},
             {"rings",
              QJsonArray{QJsonValue(QJsonArray{QJsonArray{-47.3, -22.7}, QJsonArray{-47.2, -22.7},
                                               QJsonArray{-47.2, -22.6}})}}}}}};
    QVERIFY(!BasesTest::oracle({"snci", goodFile}, QJsonDocument(pedido).toJson()).isNull());
    snciGood = BasesTest::readAll(goodFile);
    snciDigest = sha256(goodFile);
  }
  const QByteArray goodBytes = snciGood;
  QByteArray badBytes = goodBytes;
  // Flipping the lowest bit of the last byte keeps the size, so only the digest can tell the two
  // files apart.
  badBytes[badBytes.size() - 1] = char(badBytes.back() ^ 1);
  const QString digest = snciDigest;
  // A SHA-256 has 64 hex digits; this stops the row if the digest could not be made.
  QCOMPARE(digest.size(), 64);
  if (entry.value("sha256") == "good") entry["sha256"] = digest;
  if (entry.value("sha256") == "GOOD") entry["sha256"] = digest.toUpper();
  QJsonObject estados;
  // An empty entry leaves the state out of the manifest altogether.
  if (!entry.isEmpty()) estados.insert("SP", entry);
  const QByteArray manifestBytes = QJsonDocument(QJsonObject{{"estados", estados}}).toJson();
  for (const QString& m : {"a", "b", "m"}) {
    QDir().mkpath(filesDir + "/" + m);
    QVERIFY(BasesTest::writeAll(filesDir + "/" + m + "/manifesto.json", manifestBytes));
  }
  QDir().mkpath(filesDir + "/big");
  QVERIFY(BasesTest::writeAll(filesDir + "/big/manifesto.json",
                              QByteArray(1100000, ' ') + manifestBytes));
  // "a/name:good" writes the bytes under that path. ":large" writes only an empty marker ending in
  // ".grande", which makes the server announce a size over the limit.
  for (const QString& f : files)
    QVERIFY(f.endsWith(":large")
                ? BasesTest::writeAll(filesDir + "/" + f.section(':', 0, 0) + ".grande", "")
                : BasesTest::writeAll(filesDir + "/" + f.section(':', 0, 0),
                                      f.endsWith(":good") ? goodBytes : badBytes));
  QStringList list;
  // "https:a" becomes an address over TLS, empty parts and full addresses stay as they are, and
  // "a" becomes a folder on the plain server. That last form has no final slash, so the program
  // has to add it.
  for (const QString& m : mirrors.split(';'))
    list << (m.startsWith("https:") && !m.startsWith("https://")
                 ? server->https("/files/" + m.mid(6) + "/")
             : m.isEmpty() || m.startsWith("http") ? m
                                                   : server->http("/files/" + m));
  qputenv("MARVENDO_SNCI_URL", list.join(';').toUtf8());

  int calls = 0;
  bool ok = false;
  QString said;
  SnciBase::garantir(net.get(), "sp", [&](bool o, const QString& m) {
    ++calls;
    ok = o;
    said = m;
  });
  QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TimeScale::timeout(30000));
  // Gives a second callback time to arrive; the repeated check then shows that the answer came
  // only once.
  QTest::qWait(50);
  QCOMPARE(calls, 1);
  QStringList paths;
  for (const Pedido& p : novos()) paths << p.path;
  // The order counts: each manifest is asked for before the file it names.
  QCOMPARE(paths, asked);
  if (message.isEmpty()) {
    QVERIFY2(ok && said.isEmpty(), qPrintable(said));
    QCOMPARE(BasesTest::readAll(SnciBase::arquivo("SP")), goodBytes);
    QString error;
    // The rectangle runs from -48 to -47 and from -23 to -22, so it takes in the record's box of
    // -47.3 to -47.2. Reading it back shows that the stored file can be used, not just that its
    // bytes agree.
    const auto found = SnciBase::consultar("sp", QRectF(-48, -23, 1, 1), &error);
    QCOMPARE(int(found.size()), 1);
    QCOMPARE(found[0].nomeArea, QStringLiteral("Fazenda"));
    return;
  }
  QVERIFY(!ok);
  if (message.endsWith("…"))
    QVERIFY2(said.startsWith(message.chopped(1)), qPrintable(said));
  else
    QCOMPARE(said, message);
  // After any failure the state must count as absent, or the next call would take a bad file for a
  // good one.
  QVERIFY(!SnciBase::existe("SP"));
}

void TstSigefBasesRede::snciMirrors() {
  qputenv("MARVENDO_SNCI_URL", "https://a.exemplo.br/snci;https://b.exemplo.br/x/");
  // The environment and the setting both name mirrors here: the environment wins, and the setting
  // is used once the variable is gone. Addresses without a final slash receive one.
  QSettings().setValue("Bases/snciUrl", "https://c.exemplo.br/");
  QCOMPARE(SnciBase::urlsBase(),
           (QStringList{"https://a.exemplo.br/snci/", "https://b.exemplo.br/x/"}));
  qunsetenv("MARVENDO_SNCI_URL");
  QCOMPARE(SnciBase::urlsBase(), QStringList{"https://c.exemplo.br/"});
  QSettings().remove("Bases/snciUrl");
  const QStringList builtIn = SnciBase::urlsBase();
  QCOMPARE(builtIn.size(), 2);
  for (const QString& u : builtIn) QVERIFY(u.startsWith("https://") && u.endsWith("/snci/"));
  QCOMPARE(SnciBase::urlBase(), builtIn.first());
  // Leaves no setting behind that could steer a later case.
  MrvdFile::settings()->remove("Bases");
  QCOMPARE(SnciBase::arquivo(" SP "), bases() + "/snci_sp.mvsn");
  // Present: answered at once, without a network manager; absent and no manager: "sem rede".
  int calls = 0;
  QString said = "x";
  SnciBase::garantir(nullptr, "SP", [&](bool ok, const QString& m) {
    // Adds 1 for a failure and 10 for a success, so one number tells how many callbacks came and
    // of which kind: 1 after the first call, 11 after the second.
    calls += ok ? 10 : 1;
    said = m;
  });
  QCOMPARE(calls, 1);
  QCOMPARE(said, QStringLiteral("sem rede"));
  // The content is no valid base, yet the call succeeds: a file that is already there is not
  // examined.
  QVERIFY(BasesTest::writeAll(SnciBase::arquivo("SP"), "x"));
  SnciBase::garantir(nullptr, " sp", [&](bool ok, const QString& m) {
    calls += ok ? 10 : 1;
    said = m;
  });
  QCOMPARE(calls, 11);
  QCOMPARE(said, QString());
  QString error;
  // The state is given in lower case and named in capitals in the error; the result is empty, not
  // a failure of another kind.
  QVERIFY(SnciBase::consultar("mg", QRectF(0, 0, 1, 1), &error).empty());
  QCOMPARE(error, QStringLiteral("a base SNCI de MG não está no computador"));
  QVERIFY(novos().isEmpty());
}

void TstSigefBasesRede::car_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("expected");  // "code:x,y ..." per property, or "!" and the error
  // Both properties of car.json: the code is found under either name, the ring of a MultiPolygon
  // is taken too, and the open ring stays open.
  QTest::newRow("answer") << "/car/ok"
                          << "SP-3550308-AB12:-47.5,-23.1 -47.45,-23.1 -47.45,-23.05 -47.5,-23.1 | "
                             "SP-2:-47.42,-23.02 -47.41,-23.02 -47.41,-23.01";
  QTest::newRow("https") << "https:/car/ok"
                         << "SP-3550308-AB12:-47.5,-23.1 -47.45,-23.1 -47.45,-23.05 -47.5,-23.1 | "
                            "SP-2:-47.42,-23.02 -47.41,-23.02 -47.41,-23.01";
  QTest::newRow("exception report") << "/car/exc"
                                    << "!o servidor recusou a consulta (camada/estado inválido?)";
  // A page of HTML with a good status is not taken for an empty answer; the message says at which
  // byte the JSON goes wrong.
  QTest::newRow("HTML with 200")
      << "/car/html"
      << "!resposta do servidor não é um JSON válido: valor inválido (byte 1)";
  QTest::newRow("403") << "/car/e403"
                       << "!HTTP 403 — …server replied: Forbidden";
  QTest::newRow("300 MiB announced") << "/car/grande"
                                     << "!resposta do servidor grande demais (limite 256 MB)";
  // The text shows the full address that was refused, with the path the query would have used.
  QTest::newRow("without https")
      << "http://car.exemplo.br"
      << "!endereço sem https recusado: http://car.exemplo.br/geoserver/sicar/wfs";
}

void TstSigefBasesRede::car() {
  QFETCH(QString, base);
  QFETCH(QString, expected);
  // The base takes the same three forms as in download(): TLS, a full address or a plain path.
  qputenv("MARVENDO_CAR_WFS", (base.startsWith("https:/") ? server->https(base.mid(6))
                               : base.startsWith("http:") ? base
                                                          : server->http(base))
                                  .toUtf8());
  std::vector<CarBase::Result> got;
  // The state code with blanks and in lower case must still give the layer name ending in "_sp"
  // that is checked below.
  CarBase::fetchProperties(net.get(), " sp ", -47.5, -23.1, -47.4, -23.0,
                           [&](CarBase::Result r) { got.push_back(r); });
  // The callback may not run inside the call, not even for a refused address.
  QVERIFY(got.empty());
  QTRY_COMPARE_WITH_TIMEOUT(got.size(), std::size_t(1), TimeScale::timeout(30000));
  const CarBase::Result& r = got[0];
  QStringList props;
  for (const auto& p : r.properties) {
    QStringList pts;
    for (const QPointF& q : p.ring) pts << QString("%1,%2").arg(q.x()).arg(q.y());
    props << p.code + ":" + pts.join(' ');
  }
  // Properties and error go into one text. The leading "!" keeps an error from being mistaken for
  // a property code.
  const QString text = r.ok ? props.join(" | ") : "!" + r.error;
  if (expected.contains("…"))
    QVERIFY2(
        text.startsWith(expected.section("…", 0, 0)) && text.endsWith(expected.section("…", 1)),
        qPrintable(text));
  else
    QCOMPARE(text, expected);
  const QList<Pedido> sent = novos();
  // Only the full plain http address starts with "http:", as the TLS form has an "s" before the
  // colon. Nothing may have been sent for it.
  if (base.startsWith("http:")) {
    QVERIFY(sent.isEmpty());
    return;
  }
  QCOMPARE(int(sent.size()), 1);
  QCOMPARE(sent[0].path, QUrl(server->http(base.mid(base.startsWith("https:") ? 6 : 0))).path() +
                             "/geoserver/sicar/wfs");
  QCOMPARE(sent[0].agent, QStringLiteral("Marvendo/1.0 (georreferenciamento rural)"));
  // The box has eight decimals, longitude before latitude, and names its reference system last.
  QCOMPARE(sent[0].items,
           (QList<QPair<QString, QString>>{
               {"service", "WFS"},
               {"version", "2.0.0"},
               {"request", "GetFeature"},
               {"typeName", "sicar:sicar_imoveis_sp"},
               {"outputFormat", "json"},
               {"srsName", "EPSG:4326"},
               {"count", "1000"},
               {"bbox", "-47.50000000,-23.10000000,-47.40000000,-23.00000000,EPSG:4326"}}));
}

// Runs on QCoreApplication alone, so no display is needed. The second process of twoCopies()
// enters here too and leaves from initTestCase().
QTEST_GUILESS_MAIN(TstSigefBasesRede)
#include "tst_sigefbases_rede.moc"
