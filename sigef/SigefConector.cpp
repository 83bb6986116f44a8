#include "sigef/SigefConector.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <sys/ioctl.h>
#include <unistd.h>

#include "sigef/DonoDoSocket.h"
#include "sigef/TempoSigef.h"

SigefConector::SigefConector(QObject* parent) : QObject(parent) {}

SigefConector::~SigefConector() {
  encerrar();
  for (auto it = conexoes.begin(); it != conexoes.end(); ++it) {
    it.key()->disconnect(this);
    it.key()->abort();
    delete it.key();
  }
  conexoes.clear();
  chegada.clear();
}

QByteArray SigefConector::novoNonce() {
  static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
  QByteArray out(32, Qt::Uninitialized);
  for (char& c : out) {
    const quint64 v = QRandomGenerator::system()->generate();
    c = alfabeto[(v * 56) >> 32];
  }
  return out;
}

bool SigefConector::iniciar(const SigefExtensao::Chaves& chaves) {
  encerrar();
  segredo = chaves.segredo;
  nonce = novoNonce();
  regras = {};
  regras.origem = "chrome-extension://" + SigefExtensao::idDe(chaves.chave).toLatin1();
  regras.token = SigefExtensao::tokenConector(segredo, nonce);
  if (segredo.size() != 32 || chaves.chave.isEmpty()) return false;
  servidor = new QTcpServer(this);
  if (!servidor->listen(QHostAddress::LocalHost, 0)) {
    delete servidor;
    servidor = nullptr;
    return false;
  }
  regras.porta = servidor->serverPort();
  connect(servidor, &QTcpServer::newConnection, this, &SigefConector::aceitar);
  return true;
}

quint16 SigefConector::porta() const {
  return servidor ? servidor->serverPort() : 0;
}

QString SigefConector::enderecoComPedido(const QString& endereco) const {
  const qsizetype cerca = endereco.indexOf(QLatin1Char('#'));
  const QString base = cerca >= 0 ? endereco.left(cerca) : endereco;
  const QByteArray caminho = QUrl(base).path(QUrl::FullyEncoded).toUtf8();
  const quint16 p = porta();
  const QByteArray mac = SigefExtensao::macPedido(segredo, p, nonce, caminho);
  return base + QStringLiteral("#marvendo=") + QString::number(p) + QLatin1Char('.') +
         QString::fromLatin1(nonce) + QLatin1Char('.') + QString::fromLatin1(mac);
}

void SigefConector::encerrar() {
  if (!servidor) return;
  servidor->close();
  servidor->deleteLater();
  servidor = nullptr;
}

void SigefConector::aceitar() {
  while (servidor && servidor->hasPendingConnections()) {
    int espera = -1;
    if (conexoes.size() >= kMaxConexoes && !liberarVaga(&espera)) {
      // Left in the queue (their bytes gather meanwhile) until a slot may be given up or
      // one ends (fechar comes back here).
      if (espera >= 0) {
        if (!novaTentativa) {
          novaTentativa = new QTimer(this);
          novaTentativa->setSingleShot(true);
          connect(novaTentativa, &QTimer::timeout, this, &SigefConector::aceitar);
        }
        if (!novaTentativa->isActive()) novaTentativa->start(espera);
      }
      return;
    }
    QTcpSocket* s = servidor->nextPendingConnection();
    if (!s) break;
    // Owned here, not by the server: an answered connection outlives the listening.
    s->setParent(this);
    const QHostAddress par = s->peerAddress();
    // Another account's process (or one whose owner cannot be told) is closed before it
    // takes a slot: only this user's extension may speak here.
    const bool aceito = par.isEqual(QHostAddress::LocalHost, QHostAddress::ConvertV4MappedToIPv4) &&
                        DonoDoSocket::donoDoPar(par, s->peerPort(), s->localAddress(),
                                                s->localPort()) == qint64(geteuid());
    if (!aceito) {
      s->abort();
      s->deleteLater();
      continue;
    }
    Conexao c;
    c.silencio = new QTimer(s);
    c.silencio->setSingleShot(true);
    c.silencio->setInterval(TempoSigef::ms(kSilencioMs));
    c.cabeca = new QTimer(s);
    c.cabeca->setSingleShot(true);
    c.cabeca->setInterval(TempoSigef::ms(kCabecaMs));
    c.prazo = new QTimer(s);
    c.prazo->setSingleShot(true);
    c.prazo->setInterval(TempoSigef::ms(kPedidoMs));
    for (QTimer* t : {c.silencio, c.cabeca, c.prazo}) {
      connect(t, &QTimer::timeout, this, [this, s] { fechar(s); });
      t->start();
    }
    c.desde.start();
    conexoes.insert(s, c);
    chegada.append(s);
    connect(s, &QTcpSocket::readyRead, this, [this, s] { ler(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] { fechar(s); });
    // While it waited in the queue its bytes may have been read, or its end seen, with no one
    // to hear it.
    if (s->bytesAvailable() > 0)
      ler(s);
    else if (s->state() != QAbstractSocket::ConnectedState)
      fechar(s);
  }
}

bool SigefConector::falou(QTcpSocket* s, Conexao& c) {
  if (c.primeiraFala >= 0) return true;
  // Bytes the kernel holds for a connection whose read has not come round yet count too: a
  // flood of accepts must not outrun the extension's head already sent.
  int pendentes = 0;
  const qintptr fd = s->socketDescriptor();
  const bool temBytes = !c.recebidos.isEmpty() || s->bytesAvailable() > 0 ||
                        (fd >= 0 && ::ioctl(int(fd), FIONREAD, &pendentes) == 0 && pendentes > 0);
  if (temBytes) c.primeiraFala = c.desde.elapsed();
  return temBytes;
}

bool SigefConector::liberarVaga(int* esperaMs) {
  // Answered ones are on their way out with their answer still being sent: they stay.
  QTcpSocket* mudo = nullptr;
  QTcpSocket* tardio = nullptr;
  const qint64 prazo = TempoSigef::ms(kPrimeiraFalaMs);
  const qint64 graca = TempoSigef::ms(kGracaMs);
  qint64 espera = -1;
  for (QTcpSocket* s : std::as_const(chegada)) {
    Conexao& c = conexoes[s];
    if (c.autenticada || c.respondida) continue;
    if (!falou(s, c)) {
      const qint64 idade = c.desde.elapsed();
      if (idade >= graca) {
        mudo = s;
        break;
      }
      if (espera < 0 || graca - idade < espera) espera = graca - idade;
      continue;
    }
    if (!tardio && c.primeiraFala > prazo) tardio = s;
  }
  QTcpSocket* vez = mudo ? mudo : tardio;
  if (!vez) {
    *esperaMs = int(espera);
    return false;
  }
  fechar(vez);
  return true;
}

void SigefConector::fechar(QTcpSocket* s) {
  auto it = conexoes.find(s);
  if (it == conexoes.end()) return;
  conexoes.erase(it);
  chegada.removeOne(s);
  s->disconnect(this);
  if (s->state() != QAbstractSocket::UnconnectedState) s->abort();
  s->deleteLater();
  // A slot is free: the connections waiting in the queue may come in.
  if (servidor && servidor->hasPendingConnections())
    QTimer::singleShot(0, this, &SigefConector::aceitar);
}

void SigefConector::ler(QTcpSocket* s) {
  auto it = conexoes.find(s);
  if (it == conexoes.end()) return;
  Conexao& c = it.value();
  if (c.respondida) {
    s->readAll();
    return;
  }
  c.recebidos += s->readAll();
  if (c.primeiraFala < 0 && !c.recebidos.isEmpty()) c.primeiraFala = c.desde.elapsed();
  c.silencio->start();
  using SigefConectorPedido::Leitura;
  Leitura l = SigefConectorPedido::ler(c.recebidos, regras);
  if (l.estado == Leitura::Estado::Esperando) {
    // The head passed: the body is coming, room for it at once, not in doublings.
    if (l.tamanhoCorpo >= 0) {
      c.autenticada = true;
      c.cabeca->stop();
      c.recebidos.reserve(l.fimCabeca + l.tamanhoCorpo);
    }
    return;
  }
  c.respondida = true;
  c.autenticada = c.autenticada || l.estado == Leitura::Estado::Mensagem;
  c.recebidos = QByteArray();
  responder(s, l.codigo, l.corpo);
  if (l.codigo == 413 && regras.sequencia.csv && !regras.sequencia.documentos) {
    regras.sequencia.documentos = true;
    encerrar();
    emit documentosGrandesDemais();
    return;
  }
  if (l.estado != Leitura::Estado::Mensagem) return;

  SigefConectorPedido::Mensagem& m = l.mensagem;
  regras.sequencia.ultimoN = m.n;
  if (m.status == QLatin1String("csv")) regras.sequencia.csv = true;
  const bool docs = m.status == QLatin1String("documentos");
  const bool erro = m.status == QLatin1String("erro");
  if (docs) regras.sequencia.documentos = true;
  // The order is over: nothing more is taken, also while the handlers run.
  if (docs || erro) encerrar();
  if (docs) {
    emit documentos(m.memorial, m.planta);
    return;
  }
  emit estado(m.status, m.mensagem);
  if (m.status == QLatin1String("csv")) emit arquivos(m.parcela, m.vertice, m.limite);
}

void SigefConector::responder(QTcpSocket* s, int codigo, const QByteArray& corpo) {
  s->write(SigefConectorPedido::resposta(codigo, corpo));
  s->flush();
  s->disconnectFromHost();
}
