// Inventory records and their JSON, the project file: read by Python's json, written and read
// back equal, the old file kept when a write fails, and the reader's defaults.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include <signal.h>
#include <sys/resource.h>

#include "forest/Calculo.h"
#include "forest/InventarioJson.h"
#include "forest/Layout.h"
#include "forest/Motor.h"
#include "forest/Projeto.h"
#include "tests/common/AddressLimit.h"
#include "tests/common/NoSizeFile.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

using namespace Inventario;

namespace {
// Builds one project with nearly every record type filled in, so a field lost between writing and
// reading shows up as a difference. Several tests share it, and their checks rely on its literal
// values, such as fuso 23 and opacidade 0.6; both differ from the defaults the reader falls back
// to.
Lumbrasi::Projeto exemplo() {
  Lumbrasi::Projeto p;
  p.dados.nome = QStringLiteral("Fazenda Três Irmãos");
  p.dados.cfg.forma = 1;
  p.dados.cfg.area = 450.5;
  p.dados.cfg.cap = false;
  Estrato s;
  s.nome = QStringLiteral("Talhão 1");
  // The first corner is nudged off the square so that its coordinates carry fractions. The ring
  // encloses 9962.5 m², or 0.99625 after dividing by 10000. The area of 1.0 set next therefore
  // disagrees with it, which lets the round trip prove that reading recomputes area from the ring.
  s.anel = {{500000.25, 7400000.5}, {500100, 7400000}, {500100, 7400100}, {500000, 7400100}};
  s.area = 1.0;
  s.especie = QStringLiteral("Eucalyptus grandis");
  s.material = QStringLiteral("GG100");
  s.plantio = QStringLiteral("03/2016");
  s.espacamento = QStringLiteral("3 x 2");
  s.usar = false;
  p.dados.estratos << s;
  Parcela x;
  x.nome = QStringLiteral("P-01");
  x.talhao = s.nome;
  x.x = 500050.125;
  x.y = 7400050;
  x.temCampo = true;
  x.cx = 500051;
  x.cy = 7400049.5;
  x.decl = 12.5;
  x.data = QStringLiteral("10/05/2023");
  x.equipe = QStringLiteral("Equipe A");
  x.obs = QStringLiteral("acesso \"difícil\"");
  // Field order is num, linha, medida, altura, sit and a note, the same order the JSON array uses.
  // Two entries share number 1 in row 2 with different measures, so a reader that merged trees by
  // number would lose one. The last is a Falha with zero measures.
  x.arvores = {{1, 2, 45.2, 18.5, Dominante, QStringLiteral("torta")},
               {1, 2, 30.1, 0, Bifurcada, {}},
               {2, 2, 0, 0, Falha, {}}};
  p.dados.parcelas << x;
  ArvoreCubada c;
  c.id = QStringLiteral("C1");
  c.talhao = s.nome;
  c.material = s.material;
  c.circ = false;
  c.ht = 21.3;
  c.secoes = {{0.1, 22, 8}, {1.3, 20.5, 7}, {4, 18, 5}};
  p.dados.cubagem << c;
  p.dados.equacoes.insert(QStringLiteral("GG100"), QStringLiteral("ln v = …"));
  p.dados.produtos = {{QStringLiteral("Celulose"), 8, 6, false, 55.5}};
  p.dados.relatorio = QJsonObject{{QStringLiteral("fazenda"), QStringLiteral("Três Irmãos")}};
  p.arquivos.insert(s.nome, QStringLiteral("fazenda.kml"));
  // No estrato is called "Sumido", so this entry is stale: saving must leave it out while the
  // "Talhão 1" entry stays.
  p.arquivos.insert(QStringLiteral("Sumido"), QStringLiteral("velho.kml"));
  Lumbrasi::Equacao e;
  e.schumacher = true;
  e.b0 = -9.8;
  e.b1 = 1.9;
  e.b2 = -0.3;
  e.fonte = QStringLiteral("IPEF");
  p.equacoes.insert(QStringLiteral("GG100"), e);
  p.fuso = 23;
  p.estratificado = true;
  p.fundo = QStringLiteral("ortofoto.tif");
  p.opacidade = 0.6;
  p.orcamento = QJsonObject{{QStringLiteral("equipes"), 2}};
  return p;
}

// A file that can't be opened reads as an empty array, so comparing the result with known text
// still fails.
QByteArray ler(const QString& c) {
  QFile f(c);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
// Opening for writing truncates the earlier content. The file is closed when f leaves scope, so
// the bytes are flushed before the caller opens the path by name.
void gravar(const QString& c, const QByteArray& b) {
  QFile f(c);
  f.open(QIODevice::WriteOnly);
  f.write(b);
}
}  // namespace

// Qt Test runs each private slot as a test, and a slot named with the suffix _data supplies the
// rows for the slot without it. Tests that write files make their own temporary directory, so they
// share no files and don't depend on order.
class TstProjeto : public QObject {
  Q_OBJECT
 private slots:
  // Pins the default values of fresh records, because files with missing keys are read against
  // these same defaults.
  void registros() {
    const Dados d;
    QCOMPARE(d.nome, QStringLiteral("Inventário"));
    QCOMPARE(d.cfg.area, 400.0);
    QCOMPARE(d.cfg.ladoA, 20.0);
    QCOMPARE(d.cfg.minPiloto, 2);
    QVERIFY(d.cfg.cap && d.cfg.inclinacao);
    QCOMPARE(d.cfg.toco, 0.1);
    QCOMPARE(d.cfg.idadeRef, 7.0);
    QCOMPARE(nomesSituacao().size(), 6);
    QCOMPARE(nomesSituacao()[Quebrada], QStringLiteral("Quebrada"));
    // The order of the enumeration matters here: the first four situations count as living and the
    // last two don't. Adding or moving a value changes what viva must answer.
    for (int s = 0; s < 6; ++s) QCOMPARE(viva(Situacao(s)), s < 4);
    Config c;
    QCOMPARE(dapDe(0, c), 0.0);
    QCOMPARE(dapDe(-3, c), 0.0);
    // With cap on, the measure is a circumference and is divided by pi: 31.4159265 / pi is about
    // 9.99999999. The explicit tolerance is needed because QCOMPARE on doubles is stricter than
    // this truncated input allows.
    QVERIFY(std::fabs(dapDe(31.4159265, c) - 10) < 1e-7);
    c.cap = false;
    // With cap off the measure is already a diameter and passes through unchanged.
    QCOMPARE(dapDe(31.4, c), 31.4);
    const QVector<Produto> pp = produtosPadrao();
    QCOMPARE(pp.size(), 4);
    QCOMPARE(pp[1].nome, QStringLiteral("Laminação"));
    QVERIFY(pp[3].st);
    Parcela a;
    a.arvores << Arvore{};
    // Copying a Parcela must give independent trees. QVector shares its data until one side is
    // written to, so the write to b detaches it and a keeps its 0.
    Parcela b = a;
    b.arvores[0].medida = 9;
    QCOMPARE(a.arvores[0].medida, 0.0);
  }

  void jsonDoInventario() {
    QCOMPARE(Inventario::deJson({}).produtos.size(), 4);
    QCOMPARE(Inventario::deJson({}).nome, QStringLiteral("Inventário"));
    // Inside this test the lambda hides the file reader of the same name. Text that doesn't parse
    // would become an empty object and yield the defaults, so a typo in a literal can look like a
    // defaults case.
    auto ler = [](const char* j) {
      return Inventario::deJson(QJsonDocument::fromJson(j).object());
    };
    // An empty product list counts as no list and brings back the four standard products, while a
    // single valid entry replaces them all.
    QCOMPARE(ler(R"({"produtos": []})").produtos.size(), 4);
    QCOMPARE(ler(R"({"produtos": [["X", 1, 2, true, 3]]})").produtos.size(), 1);
    // A value of the wrong type falls back to the default, but an empty string has the right type
    // and is kept.
    QCOMPARE(ler(R"({"nome": 5})").nome, QStringLiteral("Inventário"));
    QCOMPARE(ler(R"({"nome": ""})").nome, QString());
    // Malformed entries keep their place instead of being dropped: the number 7 still makes a
    // second parcel and "x" a fourth tree. Short arrays leave altura at 0 and sit at Normal.
    // Situations out of range go to the nearest end, 9 to Falha and -2 to Normal.
    const Dados d =
        ler(R"({"parcelas": [{"arvores": [[3, 1, 45.2], [1,1,1,1,9], [1,1,1,1,-2], "x"]}, 7]})");
    QCOMPARE(d.parcelas.size(), 2);
    const Arvore& t = d.parcelas[0].arvores[0];
    QCOMPARE(t.num, 3);
    QCOMPARE(t.linha, 1);
    QCOMPARE(t.medida, 45.2);
    QCOMPARE(t.altura, 0.0);
    QCOMPARE(t.sit, Normal);
    QCOMPARE(d.parcelas[0].arvores[1].sit, Falha);
    QCOMPARE(d.parcelas[0].arvores[2].sit, Normal);
    QCOMPARE(d.parcelas[0].arvores.size(), 4);
    // The number 0 isn't a JSON boolean, so cap keeps its default of true; a real false is needed
    // to turn it off.
    QVERIFY(ler(R"({"cfg": {"cap": 0}})").cfg.cap);
    QVERIFY(!ler(R"({"cfg": {"cap": false}})").cfg.cap);
    // An integer field refuses a fraction outright: 1.5 gives the default 0, neither rounded nor
    // cut to 1.
    QCOMPARE(ler(R"({"cfg": {"forma": 1.5}})").cfg.forma, 0);
    QCOMPARE(ler(R"({"cfg": {"forma": 1}})").cfg.forma, 1);
    // The presence of the key cx, even with null, marks the parcel as having field coordinates;
    // its value then reads as 0.
    Dados c = ler(R"({"parcelas": [{"cx": null}], "cubagem": [{}]})");
    QVERIFY(c.parcelas[0].temCampo);
    QCOMPARE(c.parcelas[0].cx, 0.0);
    QVERIFY(c.cubagem[0].circ);
    const QJsonObject w =
        Inventario::paraJson(c).value(QStringLiteral("parcelas")).toArray()[0].toObject();
    // The default of -1 tells a written 0 from a key that is absent or null. Both coordinates must
    // be written once temCampo is set, or the next read would lose the mark.
    QCOMPARE(w.value(QStringLiteral("cx")).toDouble(-1), 0.0);
    QCOMPARE(w.value(QStringLiteral("cy")).toDouble(-1), 0.0);
    QCOMPARE(Inventario::paraJson(c).value(QStringLiteral("v")).toInt(), 1);
    // A taper is usable when it has all six coefficients and an explicit ok. Five coefficients, or
    // six without the flag, must read as not ok.
    const Afilamento a =
        Afilamento::deJson(QJsonDocument::fromJson(R"({"b": [1,2,3,4,5,6], "ok": true})").object());
    QVERIFY(a.ok);
    QVERIFY(
        !Afilamento::deJson(QJsonDocument::fromJson(R"({"b": [1,2,3,4,5], "ok": true})").object())
             .ok);
    QVERIFY(!Afilamento::deJson(QJsonDocument::fromJson(R"({"b": [1,2,3,4,5,6]})").object()).ok);
    EquacaoVolume e;
    e.nome = QStringLiteral("SH");
    e.fatorDeForma = false;
    e.b0 = -9;
    e.n = 12;
    const EquacaoVolume e2 = EquacaoVolume::deJson(e.json());
    QCOMPARE(e2.nome, e.nome);
    QCOMPARE(e2.fatorDeForma, false);
    QCOMPARE(e2.b0, -9.0);
    QCOMPARE(e2.n, 12);
    QCOMPARE(EquacaoVolume::deJson({}).fatorDeForma, true);
  }

  // Checks the file twice: an independent parser reads it first, so an error mirrored in our
  // writer and reader can't cancel out, and then our own reader loads it back.
  void idaEVoltaComPython() {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("p.lmbs"));
    const Lumbrasi::Projeto p = exemplo();
    QString erro;
    QVERIFY(Lumbrasi::salvar(caminho, p, &erro));
    // Python's json reads it; keys come sorted at every level; the values are ours.
    const RunTool::Result r = RunTool::python(
        QStringLiteral("import json,sys\n"
                       "t=open(sys.argv[1],encoding='utf-8').read(); d=json.loads(t)\n"
                       "def ordenado(o):\n"
                       "  if isinstance(o,dict): return list(o)==sorted(o) and all(ordenado(v) for "
                       "v in o.values())\n"
                       "  if isinstance(o,list): return all(ordenado(v) for v in o)\n"
                       "  return True\n"
                       "i=d['inventario']\n"
                       "print(json.dumps([ordenado(d), d['formato'], d['versao'], d['fuso'], "
                       "d['aneis']['Talhão 1'][0],"
                       " list(d['arquivos']), i['parcelas'][0]['arvores'][0], "
                       "i['parcelas'][0]['cx'], d['equacoes']['GG100']['tipo'],"
                       " i['estratos'][0]['usar'], d['orcamento'], t.startswith('{\\n    ')]))\n"),
        {caminho});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray o = QJsonDocument::fromJson(r.out).array();
    QVERIFY(o[0].toBool());
    QCOMPARE(o[1].toString(), QStringLiteral("LUMBRASI"));
    QCOMPARE(o[2].toInt(), 1);
    QCOMPARE(o[3].toInt(), 23);
    QCOMPARE(o[4].toArray(), (QJsonArray{500000.25, 7400000.5}));
    QCOMPARE(o[5].toArray(), QJsonArray{QStringLiteral("Talhão 1")});  // the stale entry is dropped
    // The situation travels as a number, here 1 for Dominante, so reordering the enumeration would
    // change the meaning of saved files.
    QCOMPARE(o[6].toArray(), (QJsonArray{1, 2, 45.2, 18.5, 1, QStringLiteral("torta")}));
    QCOMPARE(o[7].toDouble(), 500051.0);
    QCOMPARE(o[8].toString(), QStringLiteral("schumacher"));
    QCOMPARE(o[9].toBool(), false);
    QCOMPARE(o[10].toObject(), p.orcamento);
    // The last item confirms indented output with four spaces, as QJsonDocument writes by default.
    QVERIFY(o[11].toBool());
    // Read back: every field equal.
    Lumbrasi::Projeto q;
    QVERIFY(Lumbrasi::abrir(caminho, &q, &erro));
    // Comparing the serialized text covers all the written fields at once. It holds although p
    // still has the stale file entry, because paraJson leaves that out on both sides.
    QCOMPARE(QJsonDocument(Lumbrasi::paraJson(q)).toJson(),
             QJsonDocument(Lumbrasi::paraJson(p)).toJson());
    QCOMPARE(q.dados.estratos[0].anel, p.dados.estratos[0].anel);
    // The expected area comes from the ring, 0.99625, and not from the 1.0 that the example
    // stored.
    QCOMPARE(q.dados.estratos[0].area, areaDoAnel(p.dados.estratos[0].anel) / 10000);
    QCOMPARE(q.arquivos.size(), 1);
    QCOMPARE(q.equacoes.value(QStringLiteral("GG100")).fonte, QStringLiteral("IPEF"));
    QCOMPARE(q.opacidade, 0.6);
    QCOMPARE(q.dados.parcelas[0].arvores[1].sit, Bifurcada);
    QCOMPARE(q.dados.cubagem[0].secoes[2].casca, 5.0);
  }

  void gravacaoFalhaMantemArquivo() {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("p.lmbs"));
    gravar(caminho, "antigo");
    // A file-size limit makes the write itself fail (also for root): the old file stays.
    signal(SIGXFSZ, SIG_IGN);
    // Ignoring SIGXFSZ comes first: by default that signal ends the process, whereas ignored it
    // lets the write fail with an error that salvar can report.
    rlimit antes;
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit limite = antes;
    // Lowering the soft limit alone lets an unprivileged process raise it again afterwards. The
    // example project takes far more than 64 bytes, so the write can't fit.
    limite.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &limite);
    QString erro;
    const bool ok = Lumbrasi::salvar(caminho, exemplo(), &erro);
    // The limit is restored before any check, since a failed check returns from the test at once
    // and would leave the 64-byte limit on the tests that follow.
    setrlimit(RLIMIT_FSIZE, &antes);
    QVERIFY(!ok);
    QCOMPARE(erro,
             QStringLiteral("Não foi possível gravar:\n%1\nMotivo: arquivo maior que o limite "
                            "permitido.")
                 .arg(caminho));
    QCOMPARE(ler(caminho), QByteArray("antigo"));
    const QString sem = dir.filePath(QStringLiteral("nao/existe/p.lmbs"));
    QVERIFY(!Lumbrasi::salvar(sem, exemplo(), &erro));
    QCOMPARE(erro,
             QStringLiteral("Não foi possível gravar:\n%1\nMotivo: pasta inexistente.").arg(sem));
  }

  // Every refusal names what is wrong; the project stays as it was.
  void abrir_data() {
    // Each row pairs file content with the exact message expected, so rewording a message in the
    // reader means changing it here too.
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("recusa");  // empty: opens
    const QString naoE = "O arquivo x.lmbs não é um projeto do LUMBRASI: %1.";
    QTest::newRow("lista") << QByteArray("[]") << naoE.arg("o JSON não é um objeto");
    QTest::newRow("texto") << QByteArray("isto não é json")
                           << naoE.arg("o conteúdo não é JSON (ou o arquivo está cortado)");
    QTest::newRow("cut JSON") << QByteArray("{\"formato\": \"LUMBRASI\", \"inventario\": {\"nome")
                              << naoE.arg("o conteúdo não é JSON (ou o arquivo está cortado)");
    QTest::newRow("no format") << QByteArray(R"({"inventario": {}})")
                               << naoE.arg("falta a chave \"formato\"");
    // The format name is compared with case, and the message quotes what was found.
    QTest::newRow("outra caixa") << QByteArray(R"({"formato": "lumbrasi", "inventario": {}})")
                                 << naoE.arg("o formato é \"lumbrasi\"");
    QTest::newRow("no inventory") << QByteArray(R"({"formato": "LUMBRASI", "fuso": 23})")
                                  << "O arquivo x.lmbs não tem o inventário (está incompleto ou "
                                     "não é um projeto do LUMBRASI).";
    QTest::newRow("inventory not an object")
        << QByteArray(R"({"formato": "LUMBRASI", "inventario": []})")
        << "O arquivo x.lmbs não tem o inventário (está incompleto ou não é um projeto do "
           "LUMBRASI).";
    QTest::newRow("a newer version")
        << QByteArray(R"({"formato": "LUMBRASI", "versao": 2, "inventario": {}})")
        << "O arquivo x.lmbs é da versão 2 do formato do LUMBRASI; este programa lê até a versão "
           "1.";
    // A file without versao opens, so a missing version isn't a refusal.
    QTest::newRow("LUMBRASI") << QByteArray(R"({"formato": "LUMBRASI", "inventario": {}})")
                              << QString();
    // The version ceiling applies to the program's own format name: 99 is accepted here, while 2
    // is refused under LUMBRASI.
    QTest::newRow("Cordavin")
        << QByteArray(R"({"formato": "CordavinInventario", "versao": 99, "inventario": {}})")
        << QString();
    QTest::newRow("QUELVORA") << QByteArray(R"({"formato": "QUELVORA", "inventario": {}})")
                              << QString();
    // The largest file read whole, and one byte more: refused before it is read.
    const QByteArray menor = R"({"formato": "LUMBRASI", "inventario": {}})";
    // 64 << 20 is 67,108,864 bytes. The JSON takes 41 of them and spaces fill the rest; trailing
    // white space is valid JSON, so size alone decides between this row and the next.
    const QByteArray limite = menor + QByteArray((qsizetype(64) << 20) - menor.size(), ' ');
    QTest::newRow("64 MB") << limite << QString();
    QTest::newRow("um byte a mais")
        << limite + ' '
        << "O arquivo x.lmbs tem 67.108.865 bytes, mais do que os 64 MB (67.108.864 bytes) de "
           "um projeto que o LUMBRASI abre: nada foi aberto.";
  }
  void abrir() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, recusa);
    const bool ok = recusa.isEmpty();
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("x.lmbs"));
    gravar(caminho, conteudo);
    // Starting from a filled project makes both outcomes visible: a refusal must leave fuso at 23,
    // and an opening must replace everything, taking opacidade from 0.6 to the default 0.85 and
    // fuso to 0.
    Lumbrasi::Projeto p = exemplo();
    QString erro;
    QCOMPARE(Lumbrasi::abrir(caminho, &p, &erro), ok);
    if (!ok) {
      QCOMPARE(erro, recusa);
      QCOMPARE(p.fuso, 23);
    } else {
      QCOMPARE(p.dados.nome, QStringLiteral("Inventário"));
      QCOMPARE(p.dados.produtos.size(), 4);
      QVERIFY(p.dados.estratos.isEmpty());
      QCOMPARE(p.opacidade, 0.85);
      QCOMPARE(p.fuso, 0);
      QVERIFY(p.orcamento.isEmpty());
    }
    // Runs after every row, with p either filled or reset: a missing file gives its own message
    // with the full path instead of the bare name.
    QVERIFY(!Lumbrasi::abrir(dir.filePath(QStringLiteral("falta.lmbs")), &p, &erro));
    QCOMPARE(erro, QStringLiteral("Não foi possível abrir:\n") +
                       dir.filePath(QStringLiteral("falta.lmbs")));
  }

  void semTamanho_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("recusa");
    const QString passou =
        "O arquivo x.lmbs passou de 64 MB (67.108.864 bytes) durante a leitura (não é um "
        "arquivo comum, ou cresceu enquanto era lido), mais do que um projeto que o LUMBRASI "
        "abre: nada foi aberto.";
    QTest::newRow("ligação a /dev/zero") << "zero" << passou;
    QTest::newRow("FIFO com escritor sem fim") << "fifo com escritor" << passou;
    // Reading nothing yields an empty text, which isn't JSON, so the message is the one for cut
    // files.
    QTest::newRow("FIFO sem escritor")
        << "fifo sem escritor"
        << "O arquivo x.lmbs não é um projeto do LUMBRASI: o conteúdo não é JSON (ou o arquivo "
           "está cortado).";
  }
  // A project's name that tells no size: counted while read and refused at the limit, under
  // an address limit far below what reading on would take; a FIFO nobody writes is read as
  // empty, never waited on.
  void semTamanho() {
    if (AddressLimit::sanitized())
      QSKIP("the sanitizer reserves far more address space than the limit allows");
    QFETCH(QString, tipo);
    QFETCH(QString, recusa);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("x.lmbs"));
    NoSizeFile arquivo(caminho, tipo);
    QVERIFY(arquivo.ok());
    // The limit is 800 MiB, well above the 64 MB a project may take but finite, so endless reading
    // would fail. The lambda reduces the outcome to one text: an unexpected opening gives
    // "aberto", which matches none of the rows.
    const QString obtido = AddressLimit::comLimite(qint64(800) << 20, [&] {
      Lumbrasi::Projeto p;
      QString erro;
      return (Lumbrasi::abrir(caminho, &p, &erro) ? QStringLiteral("aberto") : erro).toUtf8();
    });
    QCOMPARE(obtido, recusa);
  }

  void leituraDoProjeto() {
    // Rings and file names are joined to the estratos by name. A has no ring, so its area is 0; B
    // is a square of 100 by 100, and 10000 / 10000 gives 1.0; X matches no estrato and is dropped.
    const Lumbrasi::Projeto p = Lumbrasi::deJson(QJsonDocument::fromJson(R"({
      "inventario": {"estratos": [{"nome": "A"}, {"nome": "B"}]},
      "aneis": {"B": [[0,0],[100,0],[100,100],[0,100]], "X": [[1,1]]},
      "arquivos": {"A": 3, "X": "x.kml"},
      "equacoes": {"m": {"tipo": "Schumacher", "b1": 2}, "n": {"tipo": "schumacher", "b1": 0}, "o": 5}})")
                                                     .object());
    QVERIFY(p.dados.estratos[0].anel.isEmpty());
    QCOMPARE(p.dados.estratos[0].area, 0.0);
    QCOMPARE(p.dados.estratos[1].area, 1.0);
    // The fallback "?" shows that the key A is kept: its value 3 isn't a string, so it reads as
    // empty instead of being missing.
    QCOMPARE(p.arquivos.value(QStringLiteral("A"), QStringLiteral("?")), QString());
    QVERIFY(!p.arquivos.contains(QStringLiteral("X")));
    const Lumbrasi::Equacao m = p.equacoes.value(QStringLiteral("m"));
    // The type name is compared with case, so "Schumacher" isn't recognized and the entry falls
    // back to the form factor.
    QVERIFY(!m.schumacher && !m.cubagem);
    const Lumbrasi::Equacao n = p.equacoes.value(QStringLiteral("n"));
    // The type is kept as read, but with b1 at 0 the equation isn't used: both the text and the
    // volume fall back to the form factor 0.45.
    QVERIFY(n.schumacher);
    QCOMPARE(n.texto(), QStringLiteral("Fator de forma 0,45"));
    QVERIFY(n.volume().fatorDeForma);
    QCOMPARE(p.equacoes.value(QStringLiteral("o")).fator, 0.45);
    // An empty budget is left out of the JSON instead of being written as an empty object.
    QVERIFY(!Lumbrasi::paraJson(p).contains(QStringLiteral("orcamento")));
  }

  void arquivoHostil() {
    // Wild numbers from a file: the project opens, processes and budgets promptly.
    QFile f(TestPaths::sourceDir() + QStringLiteral("/fuzz/corpus/fuzz_lmbs/hostil.lmbs"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("h.lmbs"));
    // Works on a copy because the test ends by saving over the same path, and the corpus file must
    // stay as it is.
    gravar(caminho, f.readAll());
    Lumbrasi::Projeto p;
    QString erro;
    QVERIFY(Lumbrasi::abrir(caminho, &p, &erro));
    QElapsedTimer t;
    t.start();
    const Inventario::Processamento r = Lumbrasi::processar(p);
    const Lumbrasi::Calculo c = Lumbrasi::calcular(p, Lumbrasi::Orcamento::deJson(p.orcamento));
    // The time covers processing and budgeting together. A loop whose length follows a number
    // taken from the file would show up here; TimeScale adapts the 20 seconds.
    QVERIFY(t.elapsed() < TimeScale::ms(20000));
    QCOMPARE(r.talhoes.size(), 2);
    QVERIFY(c.linhas.size() > 0);
    QVERIFY(Lumbrasi::salvar(caminho, p, &erro));
  }

  void textoDaEquacao() {
    Lumbrasi::Equacao e;
    e.schumacher = true;
    e.b0 = -9.8;
    e.b1 = 1.9;
    e.b2 = -0.3;
    // The text uses decimal commas and six places. The negative b2 is shown as a minus sign
    // followed by its absolute value, so -0.3 doesn't read as "+ -0,300000".
    QCOMPARE(e.texto(),
             QStringLiteral("Schumacher-Hall: ln v = -9,800000 + 1,900000·ln DAP − 0,300000·ln H"));
    e.fonte = QStringLiteral("IPEF");
    QVERIFY(e.texto().endsWith(QStringLiteral("·ln H (IPEF)")));
    const EquacaoVolume v = e.volume();
    QVERIFY(!v.fatorDeForma);
    QCOMPARE(v.b2, -0.3);
    QCOMPARE(v.fator, 0.45);
    e.schumacher = false;
    // A negative form factor is unusable, so both the text and the volume replace it with 0.45.
    e.fator = -1;
    QCOMPARE(e.texto(), QStringLiteral("Fator de forma 0,45"));
    QCOMPARE(e.volume().fator, 0.45);
    // The cubagem flag takes over the text, yet volume() on its own still answers with the form
    // factor.
    e.cubagem = true;
    QCOMPARE(e.texto(), QStringLiteral("Schumacher-Hall ajustada na cubagem"));
    QVERIFY(e.volume().fatorDeForma);
    QCOMPARE(Lumbrasi::Equacao::deJson(e.json()).cubagem, true);
  }

  // The key is the trimmed material, or the trimmed species when the material is blank. A material
  // of spaces alone counts as blank, so stray spaces in a form don't create a second key.
  void chaveDoMaterial() {
    Estrato s;
    s.material = QStringLiteral("   ");
    s.especie = QStringLiteral("  Pinus  ");
    QCOMPARE(Lumbrasi::chaveMaterial(s), QStringLiteral("Pinus"));
    s.material = QStringLiteral(" E1 ");
    QCOMPARE(Lumbrasi::chaveMaterial(s), QStringLiteral("E1"));
  }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc include below it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstProjeto)
#include "tst_projeto.moc"
