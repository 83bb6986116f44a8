// The loopback connector of the browser road: its request reader over a table of requests
// (whole results compared), and the listener itself with clients on 127.0.0.1: the order's
// messages, refused clients answered before they send a body, replays, a connection flood,
// a slow client, the end of listening; the order's address and the extension id against
// Python's hmac and hashlib.
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <vector>

#include "sigef/DonoDoSocket.h"
#include "sigef/SigefConector.h"
#include "sigef/SigefConectorPedido.h"
#include "sigef/SigefExtensao.h"
#include "sigef/TempoSigef.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TimeScale.h"

namespace {

using namespace SigefConectorPedido;

const QByteArray kOrigem = "chrome-extension://abcdefghijklmnopabcdefghijklmnop";
const QByteArray kToken(64, 'f');

// A request as the extension's worker sends it, with one header changed or left out.
QByteArray pedido(const QByteArray& corpo, quint16 porta, const QByteArray& origem = kOrigem,
                  const QByteArray& token = kToken, const QByteArray& extra = {},
                  const QByteArray& linha = "POST /marvendo/sigef HTTP/1.1",
                  const QByteArray& host = {}, qint64 tamanho = -1) {
  QByteArray h = linha + "\r\n";
  h += "Host: " + (host.isNull() ? "127.0.0.1:" + QByteArray::number(porta) : host) + "\r\n";
  h += "Content-Type: application/json\r\n";
  if (!origem.isNull()) h += "Origin: " + origem + "\r\n";
  if (!token.isNull()) h += "X-Marvendo-Token: " + token + "\r\n";
  if (tamanho != -2)
    h += "Content-Length: " + QByteArray::number(tamanho < 0 ? corpo.size() : tamanho) + "\r\n";
  h += extra;
  return h + "\r\n" + corpo;
}

QString descreve(const Leitura& l) {
  const Mensagem& m = l.mensagem;
  return QStringLiteral("%1 %2 %3 cab=%4 corpo=%5 n=%6 [%7] [%8] p=%9 v=%10 l=%11 m=%12 pl=%13")
      .arg(int(l.estado))
      .arg(l.codigo)
      .arg(QString::fromLatin1(l.corpo))
      .arg(l.fimCabeca)
      .arg(l.tamanhoCorpo)
      .arg(m.n)
      .arg(m.status, m.mensagem, QString::fromLatin1(m.parcela), QString::fromLatin1(m.vertice),
           QString::fromLatin1(m.limite), QString::fromLatin1(m.memorial),
           QString::fromLatin1(m.planta));
}

SigefExtensao::Chaves chavesDeTeste() {
  return {QByteArray(32, '\x5a'), QByteArray("uma chave publica qualquer")};
}

// One connection: writes `bytes` (in pieces `pedacos` apart, when given) and collects what
// comes back until the program closes the connection or `limiteMs` pass.
struct Troca {
  QByteArray resposta;
  bool fechou = false;
  bool conectou = false;
};

Troca trocar(quint16 porta, const QList<QByteArray>& pedacos, int pausaMs = 0,
             int limiteMs = 5000) {
  Troca t;
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, porta);
  if (!QTest::qWaitFor(
          [&] {
            return s.state() != QAbstractSocket::ConnectingState &&
                   s.state() != QAbstractSocket::HostLookupState;
          },
          TimeScale::timeout(limiteMs)))
    return t;
  t.conectou = s.state() == QAbstractSocket::ConnectedState;
  if (!t.conectou) return t;
  for (const QByteArray& p : pedacos) {
    s.write(p);
    s.flush();
    if (pausaMs) QTest::qWait(pausaMs);
    if (s.state() != QAbstractSocket::ConnectedState) break;
  }
  (void)QTest::qWaitFor(
      [&] {
        t.resposta += s.readAll();
        return s.state() == QAbstractSocket::UnconnectedState;
      },
      TimeScale::timeout(limiteMs));
  t.resposta += s.readAll();
  t.fechou = s.state() == QAbstractSocket::UnconnectedState;
  return t;
}

QByteArray corpoDe(qint64 n, const QByteArray& status, const QByteArray& resto = {}) {
  return "{\"n\":" + QByteArray::number(n) + ",\"status\":\"" + status + "\"" + resto + "}";
}

}  // namespace

class TstSigefConector : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TempoSigef::setFator(1.0); }
  void leitor_data();
  void leitor();
  void resposta();
  void nonceEEndereco();
  void pedidoInteiro();
  void recusados_data();
  void recusados();
  void foraDeOrdem();
  void muitasConexoes();
  void assinadoComVagasTomadas();
  void outraContaNaoEntra();
  void mesmaContaInunda();
  void donoNaTabela_data();
  void donoNaTabela();
  void clienteLento();
};

void TstSigefConector::leitor_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("sequencia");  // "ultimoN csv documentos"
  QTest::addColumn<QString>("esperado");
  const quint16 p = 5000;
  const QString ok200 = QStringLiteral(
      "2 200 {\"ok\":true} cab=%1 corpo=%2 n=%3 [%4] [%5] p=%6 v=%7 l=%8 m=%9 pl=%10");
  const QString recusa = QStringLiteral("1 %1 %2 cab=-1 corpo=-1 n=-1 [] [] p= v= l= m= pl=");
  auto aceito = [&](const QByteArray& corpo, qint64 n, const QString& st, const QString& msg,
                    const QString& pa = {}, const QString& v = {}, const QString& l = {},
                    const QString& m = {}, const QString& pl = {}) {
    const qsizetype cab = pedido(corpo, p).size() - corpo.size();
    return ok200.arg(cab).arg(corpo.size()).arg(n).arg(st, msg, pa, v, l, m, pl);
  };
  const QByteArray rec = corpoDe(1, "recebido", ",\"uuid\":\"x\"");
  QTest::newRow("recebido") << pedido(rec, p) << "0 0 0" << aceito(rec, 1, "recebido", "");
  QTest::newRow("localhost") << pedido(rec, p, kOrigem, kToken, {}, "POST /marvendo/sigef HTTP/1.1",
                                       "localhost:5000")
                             << "0 0 0" << aceito(rec, 1, "recebido", "");
  const QByteArray inteiro = pedido(rec, p);
  QTest::newRow("cabeca pela metade") << inteiro.first(40) << "0 0 0"
                                      << "0 0  cab=-1 corpo=-1 n=-1 [] [] p= v= l= m= pl=";
  const qsizetype cab = inteiro.size() - rec.size();
  QTest::newRow("corpo pela metade")
      << inteiro.first(cab + 5) << "0 0 0"
      << QStringLiteral("0 0  cab=%1 corpo=%2 n=-1 [] [] p= v= l= m= pl=").arg(cab).arg(rec.size());
  QTest::newRow("bytes depois do corpo") << inteiro + "lixo"
                                         << "0 0 0" << aceito(rec, 1, "recebido", "");
  QTest::newRow("sem Content-Length")
      << pedido(rec, p, kOrigem, kToken, {}, "POST /marvendo/sigef HTTP/1.1", {}, -2) << "0 0 0"
      << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("consulta no caminho")
      << pedido(rec, p, kOrigem, kToken, {}, "POST /marvendo/sigef?a=1 HTTP/1.1") << "0 0 0"
      << recusa.arg(400).arg("{\"ok\":false}");
  QTest::newRow("metodo minusculo")
      << pedido(rec, p, kOrigem, kToken, {}, "post /marvendo/sigef HTTP/1.1") << "0 0 0"
      << recusa.arg(400).arg("{\"ok\":false}");
  QTest::newRow("GET") << pedido({}, p, kOrigem, kToken, {}, "GET /marvendo/sigef HTTP/1.1")
                       << "0 0 0" << recusa.arg(400).arg("{\"ok\":false}");
  QTest::newRow("OPTIONS")
      << QByteArray("OPTIONS /marvendo/sigef HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n") << "0 0 0"
      << recusa.arg(403).arg("{\"ok\":false}");
  QByteArray longa = "POST /marvendo/sigef HTTP/1.1\r\nX: ";
  longa += QByteArray(kLimiteCabeca - longa.size(), 'a');
  QTest::newRow("cabeca de 16384 sem fim") << longa << "0 0 0"
                                           << "0 0  cab=-1 corpo=-1 n=-1 [] [] p= v= l= m= pl=";
  QTest::newRow("cabeca de 16385 sem fim") << longa + "a"
                                           << "0 0 0" << recusa.arg(400).arg("{}");
  QByteArray tokenFim = kToken;
  tokenFim.back() = 'e';
  QTest::newRow("token difere no fim")
      << pedido(rec, p, kOrigem, tokenFim) << "0 0 0" << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("token curto") << pedido(rec, p, kOrigem, kToken.chopped(1)) << "0 0 0"
                               << recusa.arg(403).arg("{\"ok\":false}");
  const QByteArray noCorpo = "{\"token\":\"" + kToken + "\",\"n\":1,\"status\":\"recebido\"}";
  QTest::newRow("token so no corpo") << pedido(noCorpo, p, kOrigem, QByteArray()) << "0 0 0"
                                     << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("sem Origin") << pedido(rec, p, QByteArray()) << "0 0 0"
                              << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("Origin com sufixo")
      << pedido(rec, p, kOrigem + ".evil.test") << "0 0 0" << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("Origin de pagina")
      << pedido(rec, p, "https://evil.test") << "0 0 0" << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("Host de outro nome")
      << pedido(rec, p, kOrigem, kToken, {}, "POST /marvendo/sigef HTTP/1.1", "evil.test:5000")
      << "0 0 0" << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("Host de outra porta")
      << pedido(rec, p, kOrigem, kToken, {}, "POST /marvendo/sigef HTTP/1.1", "127.0.0.1:5001")
      << "0 0 0" << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("25 MiB") << pedido({}, p, kOrigem, kToken, {}, "POST /marvendo/sigef HTTP/1.1", {},
                                    25 * 1024 * 1024)
                          << "0 0 0" << recusa.arg(413).arg("{\"ok\":false}");
  QTest::newRow("Content-Length negativo")
      << pedido(rec, p).replace("Content-Length: " + QByteArray::number(rec.size()),
                                "Content-Length: -1")
      << "0 0 0" << recusa.arg(413).arg("{\"ok\":false}");
  QTest::newRow("Content-Length repetido")
      << pedido(rec, p, kOrigem, kToken, "Content-Length: 3\r\n") << "0 0 0"
      << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("Origin repetido") << pedido(rec, p, kOrigem, kToken, "Origin: " + kOrigem + "\r\n")
                                   << "0 0 0" << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("chunked") << pedido(rec, p, kOrigem, kToken, "Transfer-Encoding: chunked\r\n")
                           << "0 0 0" << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("corpo nao JSON") << pedido("{\"n\":1,", p) << "0 0 0"
                                  << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("corpo lista") << pedido("[1]", p) << "0 0 0"
                               << recusa.arg(403).arg("{\"ok\":false}");
  QTest::newRow("chave repetida") << pedido("{\"n\":1,\"n\":2}", p) << "0 0 0"
                                  << recusa.arg(403).arg("{\"ok\":false}");
  const QByteArray csv = corpoDe(2, "csv", ",\"vertice\":\"VkVS\",\"limite\":\"TElN\",\"x\":[1]");
  QTest::newRow("aninhado") << pedido(csv, p) << "1 0 0" << recusa.arg(403).arg("{\"ok\":false}");
  const QByteArray csvSemParcela =
      corpoDe(2, "csv", ",\"uuid\":\"u\",\"vertice\":\"VkVS\",\"limite\":\"TE lN\",\"x\":null");
  QTest::newRow("csv sem parcela") << pedido(csvSemParcela, p) << "1 0 0"
                                   << aceito(csvSemParcela, 2, "csv", "", "", "VER", "LIM");
  const QByteArray docs =
      corpoDe(3, "documentos", ",\"memorial\":\"JVBERi0=\",\"planta\":\"UA==\"");
  QTest::newRow("documentos") << pedido(docs, p) << "2 1 0"
                              << aceito(docs, 3, "documentos", "", "", "", "", "%PDF-", "P");
  QTest::newRow("documentos antes do csv")
      << pedido(docs, p) << "2 0 0" << recusa.arg(409).arg("{\"ok\":false}");
  QTest::newRow("documentos repetido")
      << pedido(docs, p) << "2 1 1" << recusa.arg(409).arg("{\"ok\":false}");
  QTest::newRow("csv repetido") << pedido(csvSemParcela, p) << "1 1 0"
                                << recusa.arg(409).arg("{\"ok\":false}");
  QTest::newRow("n repetido") << pedido(rec, p) << "1 0 0" << recusa.arg(409).arg("{\"ok\":false}");
  const QByteArray semN = "{\"status\":\"recebido\"}";
  QTest::newRow("sem n") << pedido(semN, p) << "0 0 0" << recusa.arg(409).arg("{\"ok\":false}");
  const QByteArray nFracao = "{\"n\":1.5,\"status\":\"recebido\"}";
  QTest::newRow("n fracionario") << pedido(nFracao, p) << "0 0 0"
                                 << recusa.arg(409).arg("{\"ok\":false}");
  const QByteArray outro =
      "{\"n\":7,\"status\":\"qualquer\",\"mensagem\":\"a\\\"b\\u00e9\\ud83d\\ude00\\n\",\"ok\":"
      "true}";
  QTest::newRow("status desconhecido")
      << pedido(outro, p) << "6 0 0"
      << aceito(outro, 7, "qualquer", QStringLiteral("a\"b\u00e9\U0001F600\n"));
  const QByteArray numero = "{\"n\":2,\"status\":3,\"mensagem\":false}";
  QTest::newRow("status nao texto") << pedido(numero, p) << "1 0 0" << aceito(numero, 2, "", "");
}

void TstSigefConector::leitor() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, sequencia);
  QFETCH(QString, esperado);
  const QStringList s = sequencia.split(' ');
  Regras r;
  r.porta = 5000;
  r.origem = kOrigem;
  r.token = kToken;
  r.sequencia = {s[0].toLongLong(), s[1] == "1", s[2] == "1"};
  QCOMPARE(descreve(ler(bytes, r)), esperado);
}

void TstSigefConector::resposta() {
  QCOMPARE(SigefConectorPedido::resposta(200, "{\"ok\":true}"),
           QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                      "11\r\nConnection: close\r\n\r\n{\"ok\":true}"));
  QCOMPARE(SigefConectorPedido::resposta(413, "{\"ok\":false}"),
           QByteArray("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\n"
                      "Content-Length: 12\r\nConnection: close\r\n\r\n{\"ok\":false}"));
  QCOMPARE(SigefConectorPedido::resposta(409, "{}"),
           QByteArray("HTTP/1.1 409 Conflict\r\nContent-Type: application/json\r\n"
                      "Content-Length: 2\r\nConnection: close\r\n\r\n{}"));
}

// Nonces from the alphabet, never repeated; the order's address and the extension id as
// Python computes them from the same secret and key.
void TstSigefConector::nonceEEndereco() {
  const QByteArray alfabeto = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
  QSet<QByteArray> vistos;
  for (int i = 0; i < 300; ++i) {
    const QByteArray n = SigefConector::novoNonce();
    QCOMPARE(n.size(), 32);
    for (char c : n) QVERIFY2(alfabeto.contains(c), n.constData());
    vistos.insert(n);
  }
  QCOMPARE(vistos.size(), 300);

  SigefConector antes;
  SigefExtensao::Chaves ch;
  QString erro;
  QVERIFY2(SigefExtensao::garantir(&ch, &erro), qPrintable(erro));
  QVERIFY(antes.enderecoComPedido("https://s/x").startsWith("https://s/x#marvendo=0."));
  SigefConector c;
  QVERIFY(c.iniciar(ch));
  const QString e =
      c.enderecoComPedido(QStringLiteral("https://sigef.test/geo/parcela/detalhe/"
                                         "ab-1/#velho"));
  const QJsonObject py = RunTool::pythonJson(
      QStringLiteral(
          "import sys,json,hmac,hashlib,base64,urllib.parse\n"
          "seg=open(sys.argv[1],'rb').read(); key=open(sys.argv[2],'rb').read()\n"
          "u=urllib.parse.urlsplit(sys.argv[3]); p,n,m=u.fragment[len('marvendo='):].split('.')\n"
          "h=lambda s: hmac.new(seg,s.encode(),hashlib.sha256).hexdigest()\n"
          "mk=base64.b64encode(key).decode()\n"
          "d=hashlib.sha256(base64.b64decode(mk)).hexdigest()[:32]\n"
          "print(json.dumps({'ok':m==h('pedido\\n'+p+'\\n'+n+'\\n'+u.path),'porta':p,"
          "'base':sys.argv[3].split('#')[0],'frag':u.fragment[:9],'n':n,"
          "'id':''.join(chr(ord('a')+int(x,16)) for x in d),"
          "'token':h('token\\n'+n)}))\n"),
      {SigefExtensao::pasta() + "/segredo.bin", SigefExtensao::pasta() + "/chave.der", e});
  QCOMPARE(py["ok"].toBool(), true);
  QCOMPARE(py["porta"].toString(), QString::number(c.porta()));
  QCOMPARE(py["base"].toString(), QStringLiteral("https://sigef.test/geo/parcela/detalhe/ab-1/"));
  QCOMPARE(py["frag"].toString(), QStringLiteral("marvendo="));
  QCOMPARE(QString::fromLatin1(c.origem()), "chrome-extension://" + py["id"].toString());
  QCOMPARE(
      QString::fromLatin1(SigefExtensao::tokenConector(ch.segredo, py["n"].toString().toLatin1())),
      py["token"].toString());
  // The keys stay owner-only and are the same on the next call.
  for (const char* f : {"/segredo.bin", "/chave.der"})
    QCOMPARE(QFile::permissions(SigefExtensao::pasta() + f),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
  SigefExtensao::Chaves outra;
  QVERIFY(SigefExtensao::garantir(&outra));
  QCOMPARE(outra.segredo, ch.segredo);
  QCOMPARE(outra.chave, ch.chave);
}

// A whole order over the wire, in pieces: each message answered once, the signals in order
// with their arguments, and after "documentos" nothing listens.
void TstSigefConector::pedidoInteiro() {
  SigefConector c;
  QVERIFY(c.iniciar(chavesDeTeste()));
  const quint16 p = c.porta();
  QVERIFY(p != 0);
  const SigefExtensao::Chaves ch = chavesDeTeste();
  const QByteArray origem = c.origem();
  // The token the order's nonce gives: read back from the address.
  const QString e = c.enderecoComPedido(QStringLiteral("https://s.test/a/"));
  const QByteArray nonce = e.section('=', 1).section('.', 1, 1).toLatin1();
  const QByteArray token = SigefExtensao::tokenConector(ch.segredo, nonce);
  QStringList vistos;
  connect(&c, &SigefConector::estado, this,
          [&](const QString& s, const QString& m) { vistos << "estado " + s + "|" + m; });
  connect(&c, &SigefConector::arquivos, this,
          [&](const QByteArray& a, const QByteArray& b, const QByteArray& d) {
            vistos << "arquivos " + QString::fromLatin1(a + "|" + b + "|" + d);
          });
  connect(&c, &SigefConector::documentos, this, [&](const QByteArray& m, const QByteArray& pl) {
    vistos << "documentos " + QString::fromLatin1(m.first(5)) + "|" + QString::number(m.size()) +
                  "|" + QString::fromLatin1(pl);
  });
  const QByteArray ok =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
      "11\r\nConnection: close\r\n\r\n{\"ok\":true}";
  const QByteArray grande = "%PDF-" + QByteArray(3 << 20, 'x');
  const QByteArray corpos[] = {
      corpoDe(1, "recebido", ",\"uuid\":\"u\""), corpoDe(2, "login", ",\"uuid\":\"u\""),
      corpoDe(3, "csv", ",\"parcela\":\"UE9M\",\"vertice\":\"VkVS\",\"limite\":\"TElN\""),
      corpoDe(4, "documentos", ",\"memorial\":\"" + grande.toBase64() + "\",\"planta\":\"\"")};
  for (const QByteArray& corpo : corpos) {
    const QByteArray req = pedido(corpo, p, origem, token);
    // Head and body split across several writes.
    const qsizetype meio = req.size() / 2;
    const Troca t = trocar(p, {req.first(20), req.sliced(20, meio - 20), req.sliced(meio)}, 20);
    QCOMPARE(t.resposta, ok);
    QVERIFY(t.fechou);
  }
  QCOMPARE(vistos,
           (QStringList{"estado recebido|", "estado login|", "estado csv|", "arquivos POL|VER|LIM",
                        "documentos %PDF-|" + QString::number(grande.size()) + "|"}));
  QVERIFY(!c.escutando());
  QCOMPARE(trocar(p, {pedido(corpoDe(5, "recebido"), p, origem, token)}).conectou, false);
}

void TstSigefConector::recusados_data() {
  QTest::addColumn<QByteArray>("cabeca");  // %P the port, %O the origin, %T the token
  QTest::addColumn<QByteArray>("resposta");
  const QByteArray r403 =
      "HTTP/1.1 403 Forbidden\r\nContent-Type: application/json\r\n"
      "Content-Length: 12\r\nConnection: close\r\n\r\n{\"ok\":false}";
  const QByteArray r413 =
      "HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\n"
      "Content-Length: 12\r\nConnection: close\r\n\r\n{\"ok\":false}";
  const QByteArray r400 =
      "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\n"
      "Content-Length: 12\r\nConnection: close\r\n\r\n{\"ok\":false}";
  const QByteArray linha = "POST /marvendo/sigef HTTP/1.1\r\n";
  QTest::newRow("Origin errado") << linha +
                                        "Host: 127.0.0.1:%P\r\nOrigin: chrome-extension://"
                                        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\nX-Marvendo-Token: "
                                        "%T\r\nContent-Length: 40\r\n\r\n"
                                 << r403;
  QTest::newRow("sem Origin") << linha +
                                     "Host: 127.0.0.1:%P\r\nX-Marvendo-Token: %T\r\n"
                                     "Content-Length: 40\r\n\r\n"
                              << r403;
  QTest::newRow("Host evil.test") << linha +
                                         "Host: evil.test:%P\r\nOrigin: %O\r\n"
                                         "X-Marvendo-Token: %T\r\nContent-Length: 40\r\n\r\n"
                                  << r403;
  QTest::newRow("token so no corpo")
      << linha + "Host: 127.0.0.1:%P\r\nOrigin: %O\r\nContent-Length: 40\r\n\r\n"
      << r403;
  QTest::newRow("token curto") << linha +
                                      "Host: 127.0.0.1:%P\r\nOrigin: %O\r\n"
                                      "X-Marvendo-Token: %t\r\nContent-Length: 40\r\n\r\n"
                               << r403;
  QTest::newRow("25 MiB") << linha +
                                 "Host: 127.0.0.1:%P\r\nOrigin: %O\r\nX-Marvendo-Token: "
                                 "%T\r\nContent-Length: 26214400\r\n\r\n"
                          << r413;
  QTest::newRow("OPTIONS") << QByteArray(
                                  "OPTIONS /marvendo/sigef HTTP/1.1\r\nHost: 127.0.0.1:%P\r\n"
                                  "Origin: https://evil.test\r\nAccess-Control-Request-"
                                  "Method: POST\r\n\r\n")
                           << r403;
  QTest::newRow("outro caminho") << QByteArray(
                                        "POST /marvendo HTTP/1.1\r\nHost: 127.0.0.1:%P\r\n\r\n")
                                 << r400;
}

// Refused before the client has sent one byte of its body: the head alone gets the whole
// answer and the close, and nothing is emitted.
void TstSigefConector::recusados() {
  QFETCH(QByteArray, cabeca);
  QFETCH(QByteArray, resposta);
  SigefConector c;
  QVERIFY(c.iniciar(chavesDeTeste()));
  const QString e = c.enderecoComPedido(QStringLiteral("https://s.test/a/"));
  const QByteArray token = SigefExtensao::tokenConector(
      chavesDeTeste().segredo, e.section('=', 1).section('.', 1, 1).toLatin1());
  QSignalSpy est(&c, &SigefConector::estado);
  QSignalSpy arq(&c, &SigefConector::arquivos);
  cabeca.replace("%P", QByteArray::number(c.porta()))
      .replace("%O", c.origem())
      .replace("%T", token)
      .replace("%t", token.chopped(1));
  const Troca t = trocar(c.porta(), {cabeca});
  QCOMPARE(t.resposta, resposta);
  QVERIFY(t.fechou);
  QCOMPARE(est.size() + arq.size(), 0);
  QVERIFY(c.escutando());
}

// A replayed or early message gets 409 and changes nothing.
void TstSigefConector::foraDeOrdem() {
  SigefConector c;
  QVERIFY(c.iniciar(chavesDeTeste()));
  const quint16 p = c.porta();
  const QString e = c.enderecoComPedido(QStringLiteral("https://s.test/a/"));
  const QByteArray token = SigefExtensao::tokenConector(
      chavesDeTeste().segredo, e.section('=', 1).section('.', 1, 1).toLatin1());
  QSignalSpy est(&c, &SigefConector::estado);
  QSignalSpy docs(&c, &SigefConector::documentos);
  auto codigo = [&](const QByteArray& corpo) {
    return trocar(p, {pedido(corpo, p, c.origem(), token)}).resposta.mid(9, 3);
  };
  QCOMPARE(codigo(corpoDe(1, "documentos", ",\"memorial\":\"\"")), QByteArray("409"));
  const QByteArray csv = corpoDe(1, "csv", ",\"vertice\":\"VkVS\",\"limite\":\"TElN\"");
  QCOMPARE(codigo(csv), QByteArray("200"));
  QCOMPARE(codigo(csv), QByteArray("409"));
  QCOMPARE(codigo(corpoDe(2, "csv", ",\"vertice\":\"VkVS\"")), QByteArray("409"));
  QCOMPARE(codigo(corpoDe(1, "recebido")), QByteArray("409"));
  QCOMPARE(est.size(), 1);
  QCOMPARE(docs.size(), 0);
  QCOMPARE(codigo(corpoDe(2, "documentos")), QByteArray("200"));
  QCOMPARE(docs.size(), 1);
}

// More than eight connections at once: the rest are cut at accept; the eight held open do
// not keep the order out once they go.
void TstSigefConector::muitasConexoes() {
  SigefConector c;
  QVERIFY(c.iniciar(chavesDeTeste()));
  const quint16 p = c.porta();
  std::vector<std::unique_ptr<QTcpSocket>> ss;
  for (int i = 0; i < 100; ++i) {
    ss.push_back(std::make_unique<QTcpSocket>());
    ss.back()->connectToHost(QHostAddress::LocalHost, p);
  }
  auto abertos = [&] {
    int n = 0;
    for (auto& s : ss) n += s->state() == QAbstractSocket::ConnectedState;
    return n;
  };
  QTRY_COMPARE_WITH_TIMEOUT(c.conexoesAbertas(), 8, TimeScale::timeout(10000));
  QTest::qWait(100);
  QCOMPARE(c.conexoesAbertas(), 8);
  QVERIFY(abertos() >= 8);
  ss.clear();
  const QString e = c.enderecoComPedido(QStringLiteral("https://s.test/a/"));
  const QByteArray token = SigefExtensao::tokenConector(
      chavesDeTeste().segredo, e.section('=', 1).section('.', 1, 1).toLatin1());
  QSignalSpy est(&c, &SigefConector::estado);
  // The program sees the eight go (and the flood's last ones it took meanwhile).
  QTRY_COMPARE_WITH_TIMEOUT(c.conexoesAbertas(), 0, TimeScale::timeout(20000));
  const Troca t = trocar(p, {pedido(corpoDe(1, "recebido"), p, c.origem(), token)});
  QCOMPARE(t.resposta, QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Content-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}"));
  QCOMPARE(est.size(), 1);
}

// Eight connections of this user that never send a head hold every slot: a signed request
// still gets one (the oldest silent connection gives its slot up) and is answered.
void TstSigefConector::assinadoComVagasTomadas() {
  SigefConector c;
  QVERIFY(c.iniciar(chavesDeTeste()));
  const quint16 p = c.porta();
  std::vector<std::unique_ptr<QTcpSocket>> ss;
  for (int i = 0; i < SigefConector::kMaxConexoes; ++i) {
    ss.push_back(std::make_unique<QTcpSocket>());
    ss.back()->connectToHost(QHostAddress::LocalHost, p);
  }
  QTRY_COMPARE_WITH_TIMEOUT(c.conexoesAbertas(), 8, TimeScale::timeout(10000));
  const QString e = c.enderecoComPedido(QStringLiteral("https://s.test/a/"));
  const QByteArray token = SigefExtensao::tokenConector(
      chavesDeTeste().segredo, e.section('=', 1).section('.', 1, 1).toLatin1());
  QSignalSpy est(&c, &SigefConector::estado);
  const Troca t = trocar(p, {pedido(corpoDe(1, "recebido"), p, c.origem(), token)});
  QCOMPARE(t.resposta, QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Content-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}"));
  QCOMPARE(est.size(), 1);
  QVERIFY(c.conexoesAbertas() <= 8);
}

// Another account floods the port (12 threads, each reconnecting as soon as it is cut, each
// connection held without a byte) while the extension sends its signed requests: every
// signed request is answered, and none of the other account's connections is kept.
void TstSigefConector::outraContaNaoEntra() {
  TestAccount outra;
  if (!outra.ok()) QSKIP(qPrintable(outra.reason()));
  SigefConector c;
  QVERIFY(c.iniciar(chavesDeTeste()));
  const quint16 p = c.porta();
  const double f = TimeScale::factor();
  const QString flood = QStringLiteral(R"(
import socket, sys, threading, time
port, seconds = int(sys.argv[1]), float(sys.argv[2])
end = time.time() + seconds
made = [0]
lock = threading.Lock()
def run():
    while time.time() < end:
        try:
            s = socket.create_connection(('127.0.0.1', port), timeout=2)
        except OSError:
            continue
        with lock:
            made[0] += 1
        s.settimeout(max(0.05, min(10, end - time.time())))
        try:
            s.recv(1)
        except OSError:
            pass
        s.close()
ts = [threading.Thread(target=run) for _ in range(12)]
for t in ts: t.start()
for t in ts: t.join()
print(made[0])
)");
  QProcess q;
  const uid_t uid = outra.uid();
  const gid_t gid = outra.gid();
  q.setChildProcessModifier([uid, gid] {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(97);
  });
  const double seconds = 6 * f;
  // The system interpreter: one under root's home is out of the other account's reach.
  q.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"), flood, QString::number(p), QString::number(seconds)});
  QVERIFY(q.waitForStarted(TimeScale::timeout(10000)));
  QTest::qWait(500);
  const QString e = c.enderecoComPedido(QStringLiteral("https://s.test/a/"));
  const QByteArray token = SigefExtensao::tokenConector(
      chavesDeTeste().segredo, e.section('=', 1).section('.', 1, 1).toLatin1());
  const QByteArray ok =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
      "Content-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}";
  QSignalSpy est(&c, &SigefConector::estado);
  int answered = 0, sent = 0;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < qint64(seconds * 1000) - 1000 || sent < 10) {
    ++sent;
    const Troca t = trocar(p, {pedido(corpoDe(sent, "recebido"), p, c.origem(), token)});
    if (t.resposta == ok) ++answered;
    QTest::qWait(50);
  }
  QCOMPARE(answered, sent);
  QCOMPARE(est.size(), sent);
  QVERIFY(q.waitForFinished(TimeScale::timeout(int(seconds * 1000) + 30000)));
  QCOMPARE(q.exitCode(), 0);
  // The flood did connect, and was cut every time.
  QVERIFY2(q.readAllStandardOutput().trimmed().toInt() > 12, q.readAllStandardError().constData());
  QTRY_COMPARE_WITH_TIMEOUT(c.conexoesAbertas(), 0, TimeScale::timeout(10000));
}

// This user's own processes flood the port (what a page in the user's browser can do: 12
// threads, each connection held without a byte and made again as soon as it is cut) while
// the extension, from a thread of its own as the browser would, sends 100 signed requests
// one after another: a connection that spoke at once is never given up for a silent one,
// so all 100 are answered.
void TstSigefConector::mesmaContaInunda() {
  SigefConector c;
  QVERIFY(c.iniciar(chavesDeTeste()));
  const quint16 p = c.porta();
  const QString flood = QStringLiteral(R"(
import socket, sys, threading
port = int(sys.argv[1])
stop = threading.Event()
made = [0]
lock = threading.Lock()
def watch():
    sys.stdin.read()
    stop.set()
def run():
    while not stop.is_set():
        try:
            s = socket.create_connection(('127.0.0.1', port), timeout=2)
        except OSError:
            continue
        with lock:
            made[0] += 1
        s.settimeout(0.5)
        while not stop.is_set():
            try:
                if not s.recv(1):
                    break
            except socket.timeout:
                continue
            except OSError:
                break
        s.close()
threading.Thread(target=watch, daemon=True).start()
ts = [threading.Thread(target=run) for _ in range(12)]
for t in ts: t.start()
stop.wait(float(sys.argv[2]))
stop.set()
for t in ts: t.join()
print(made[0])
)");
  QProcess q;
  q.start(QStringLiteral("python3"), {QStringLiteral("-c"), flood, QString::number(p),
                                      QString::number(120 * TimeScale::factor())});
  QVERIFY(q.waitForStarted(TimeScale::timeout(10000)));
  // The flood holds every slot before the first request.
  QVERIFY(QTest::qWaitFor([&] { return c.conexoesAbertas() == SigefConector::kMaxConexoes; },
                          TimeScale::timeout(10000)));
  const QString e = c.enderecoComPedido(QStringLiteral("https://s.test/a/"));
  const QByteArray token = SigefExtensao::tokenConector(
      chavesDeTeste().segredo, e.section('=', 1).section('.', 1, 1).toLatin1());
  const QByteArray ok =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
      "Content-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}";
  const QByteArray origem = c.origem();
  std::atomic<int> answered{0}, sent{0};
  std::atomic<bool> done{false};
  std::unique_ptr<QThread> extensao(QThread::create([&] {
    for (int n = 1; n <= 100; ++n) {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, p);
      ++sent;
      if (!s.waitForConnected(TimeScale::timeout(5000))) continue;
      s.write(pedido(corpoDe(n, "recebido"), p, origem, token));
      QByteArray r;
      while (s.state() == QAbstractSocket::ConnectedState &&
             (s.bytesAvailable() > 0 || s.waitForReadyRead(TimeScale::timeout(10000))))
        r += s.readAll();
      r += s.readAll();
      if (r == ok) ++answered;
    }
    done = true;
  }));
  extensao->start();
  const bool terminou = QTest::qWaitFor([&] { return done.load(); }, TimeScale::timeout(300000));
  q.closeWriteChannel();
  QVERIFY(q.waitForFinished(TimeScale::timeout(30000)));
  extensao->wait();
  QVERIFY(terminou);
  QCOMPARE(sent.load(), 100);
  QCOMPARE(answered.load(), 100);
  QCOMPARE(q.exitCode(), 0);
  // The flood did take slots again and again.
  QVERIFY2(q.readAllStandardOutput().trimmed().toInt() > 100, q.readAllStandardError().constData());
  QTRY_COMPARE_WITH_TIMEOUT(c.conexoesAbertas(), 0, TimeScale::timeout(20000));
}

void TstSigefConector::donoNaTabela_data() {
  QTest::addColumn<QByteArray>("tabela");
  QTest::addColumn<qint64>("dono");
  // 127.0.0.1:40000 -> 127.0.0.1:5000 (0x9C40, 0x1388) and the server's own end beside it.
  const QByteArray cabeca =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
      "timeout inode\n";
  const QByteArray servidor =
      "   0: 0100007F:1388 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        "
      "0 1 1 0000000000000000 20 4 30 10 -1\n";
  const QByteArray cliente =
      "   1: 0100007F:9C40 0100007F:1388 01 00000000:00000000 00:00000000 00000000  1234        "
      "0 2 1 0000000000000000 20 4 30 10 -1\n";
  const QByteArray outroEndereco =
      "   2: 0200007F:9C40 0100007F:1388 01 00000000:00000000 00:00000000 00000000  4321        "
      "0 3 1 0000000000000000 20 4 30 10 -1\n";
  const QByteArray seis =
      "   0: 0000000000000000FFFF00000100007F:9C40 0000000000000000FFFF00000100007F:1388 01 "
      "00000000:00000000 00:00000000 00000000  1001        0 4 1 0000000000000000 20 4 30 10 -1\n";
  QTest::newRow("client's end") << cabeca + servidor + cliente << qint64(1234);
  QTest::newRow("only the server's end") << cabeca + servidor << qint64(-1);
  QTest::newRow("same ports, other address") << cabeca + outroEndereco << qint64(-1);
  QTest::newRow("mapped in tcp6") << cabeca + seis << qint64(1001);
  QTest::newRow("cut line") << cabeca + cliente.left(40) << qint64(-1);
  QTest::newRow("bad hex") << cabeca + QByteArray(cliente).replace("9C40", "9G40") << qint64(-1);
  QTest::newRow("empty") << QByteArray() << qint64(-1);
}

void TstSigefConector::donoNaTabela() {
  QFETCH(QByteArray, tabela);
  QFETCH(qint64, dono);
  const QHostAddress lo(QHostAddress::LocalHost);
  QCOMPARE(DonoDoSocket::donoNaTabela(tabela, lo, 40000, lo, 5000), dono);
}

// A client that sends a byte now and then but never a whole request is closed unanswered.
void TstSigefConector::clienteLento() {
  TempoSigef::setFator(0.02);  // 200 ms without a byte, 1.2 s per request
  const std::shared_ptr<void> volta(nullptr, [](void*) { TempoSigef::setFator(1.0); });
  SigefConector c;
  QVERIFY(c.iniciar(chavesDeTeste()));
  QSignalSpy est(&c, &SigefConector::estado);
  const QByteArray req = pedido(corpoDe(1, "recebido"), c.porta(), c.origem(), kToken);
  QList<QByteArray> bytes;
  for (char ch : req) bytes << QByteArray(1, ch);
  const Troca t = trocar(c.porta(), bytes, 50, 60000);
  QVERIFY(t.fechou);
  QCOMPARE(t.resposta, QByteArray());
  QCOMPARE(est.size(), 0);
}

QTEST_GUILESS_MAIN(TstSigefConector)
#include "tst_sigefconector.moc"
