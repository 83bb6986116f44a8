// The loopback connector against a bare Python http.server echo, side by side in one run:
// round trips of a "csv" message of a 5,000-vertex parcel (about 2 MiB of Base64) and of a
// 200-byte status, 200 each from one Python client (a new connection per message, as the
// extension posts); then the peak memory while 100 connections are opened at once and 8
// authenticated clients send 24 MiB bodies. Repeated "csv" messages are refused with 409
// only after the whole body was read, parsed and decoded, so each still costs a full
// message. Figures are printed; nothing is asserted.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "bench/PeakMemory.h"
#include "bench/SigefParcela.h"
#include "sigef/SigefConector.h"
#include "sigef/SigefExtensao.h"

namespace {

// Measures the connector's latency and memory from a Python child process, which also hosts the
// echo used for comparison. main writes the parcel, starts the connector and hands the child its
// port, token, origin and folder. The child answers on stdout with one JSON object per line: first
// the timings, then a closing line. Between the two it blocks on stdin until main has reset the
// peak-memory figure and sent a newline, so the timed round trips do not count in the memory
// result.
const char* kCliente = R"PY(
import base64, http.client, http.server, json, socket, sys, threading, time
porta, token, origem, pasta = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
def b64(n): return base64.b64encode(open(pasta + '/' + n, 'rb').read()).decode()
arquivos = {'parcela': b64('Poligono.csv'), 'vertice': b64('Vertices.csv'), 'limite': b64('Limites.csv')}

class Eco(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a): pass
    def do_POST(self):
        d = json.loads(self.rfile.read(int(self.headers['Content-Length'])))
        for k in ('parcela', 'vertice', 'limite'):
            if k in d: base64.b64decode(d[k])
        r = b'{"ok":true}'
        self.send_response(200); self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(r))); self.send_header('Connection', 'close')
        self.end_headers(); self.wfile.write(r)
eco = http.server.HTTPServer(('127.0.0.1', 0), Eco)
threading.Thread(target=eco.serve_forever, daemon=True).start()

n = 0
def corpo(status, extra):
    global n
    n += 1
    return json.dumps(dict({'n': n, 'status': status}, **extra)).encode()

def rodada(p, status, extra):
    t = time.perf_counter()
    for _ in range(200):
        c = http.client.HTTPConnection('127.0.0.1', p)
        c.request('POST', '/marvendo/sigef', corpo(status, extra), {
            'Content-Type': 'application/json', 'Origin': origem, 'X-Marvendo-Token': token})
        c.getresponse().read(); c.close()
    return (time.perf_counter() - t) / 200 * 1000

st = {'mensagem': 'x' * 150}
out = {'tamanho_csv': len(corpo('csv', arquivos))}
out['status_conector_ms'] = rodada(porta, 'recebido', st)
out['status_eco_ms'] = rodada(eco.server_address[1], 'recebido', st)
out['csv_conector_ms'] = rodada(porta, 'csv', arquivos)
out['csv_eco_ms'] = rodada(eco.server_address[1], 'csv', arquivos)
print(json.dumps(out), flush=True)

# Memory: 100 connections at once, then 8 authenticated 24 MiB bodies side by side.
sys.stdin.readline()
ociosas = [socket.create_connection(('127.0.0.1', porta)) for _ in range(100)]
time.sleep(0.5)
for s in ociosas: s.close()
time.sleep(0.5)
grande = b'{"n":%d,"status":"csv","parcela":"' + b'A' * (24 * 1024 * 1024 - 64) + b'"}'
def enviar(i):
    b = grande.replace(b'%d', str(10**6 + i).encode())
    c = http.client.HTTPConnection('127.0.0.1', porta)
    c.request('POST', '/marvendo/sigef', b, {'Content-Type': 'application/json',
              'Origin': origem, 'X-Marvendo-Token': token})
    c.getresponse().read(); c.close()
ts = [threading.Thread(target=enviar, args=(i,)) for i in range(8)]
for t in ts: t.start()
for t in ts: t.join()
print(json.dumps({'fim': True}), flush=True)
)PY";

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!SigefParcela::make(dir.path(), 5000)) {
    std::fprintf(stderr, "gerar_parcela.py falhou\n");
    return 1;
  }
  const SigefExtensao::Chaves chaves{QByteArray(32, '\x21'), QByteArray("chave do banco")};
  SigefConector c;
  if (!c.iniciar(chaves)) return 1;
  const QString e = c.enderecoComPedido(QStringLiteral("https://s.invalid/a/"));
  // Everything after the first '=' is cut at the dots and the second piece kept: an address ending
  // in "=A.B.C" gives "B". The token is derived from this nonce and the same segredo the connector
  // was started with, so the two must stay in step.
  const QByteArray nonce =
      e.section(QLatin1Char('='), 1).section(QLatin1Char('.'), 1, 1).toLatin1();
  const QByteArray token = SigefExtensao::tokenConector(chaves.segredo, nonce);
  QProcess py;
  // A Python traceback goes straight to this program's stderr, which leaves the child's stdout to
  // the JSON lines parsed below.
  py.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  double idleKb = 0;
  QObject::connect(&py, &QProcess::readyReadStandardOutput, &app, [&] {
    // One signal may bring part of a line or several lines; only whole ones are taken, and the
    // rest stays buffered for the next signal.
    while (py.canReadLine()) {
      const QJsonObject o = QJsonDocument::fromJson(py.readLine()).object();
      if (o.contains("fim")) {
        // VmHWM is the highest resident size since the reset and idleKb the size just after it, so
        // the difference is what the connections and bodies added. The goal printed is 1.5 × 8 ×
        // 24 = 288 MiB, for 192 MiB of bodies.
        const double pico = double(PeakMemory::kb("VmHWM:")) - idleKb;
        std::printf(
            "pico com 8 corpos de 24 MiB: %.1f MiB acima do programa ocioso "
            "(meta: abaixo de %.0f MiB)\n",
            pico / 1024.0, 1.5 * 8 * 24);
        app.quit();
        continue;
      }
      std::printf("mensagem csv: %lld bytes\n", qint64(o["tamanho_csv"].toDouble()));
      std::printf("status 200 B: conector %.3f ms, eco Python %.3f ms (razão %.2f)\n",
                  o["status_conector_ms"].toDouble(), o["status_eco_ms"].toDouble(),
                  o["status_conector_ms"].toDouble() / o["status_eco_ms"].toDouble());
      std::printf("csv (5.000 vértices): conector %.3f ms, eco Python %.3f ms (razão %.2f)\n",
                  o["csv_conector_ms"].toDouble(), o["csv_eco_ms"].toDouble(),
                  o["csv_conector_ms"].toDouble() / o["csv_eco_ms"].toDouble());
      std::fflush(stdout);
      // The child is still waiting on stdin here. Reset, idle reading and newline must keep this
      // order: a newline sent earlier could let the new load into the idle figure.
      PeakMemory::reset();
      idleKb = double(PeakMemory::kb("VmRSS:"));
      py.write("\n");
    }
  });
  // Ends the loop if the child exits before its closing line, which would otherwise leave exec()
  // waiting.
  QObject::connect(&py, &QProcess::finished, &app, [&] { app.quit(); });
  // With -c the script's arguments begin at sys.argv[1], so this order must match the unpacking at
  // the top of the script.
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"), QString::fromUtf8(kCliente), QString::number(c.porta()),
            QString::fromLatin1(token), QString::fromLatin1(c.origem()), dir.path()});
  const int rc = app.exec();
  // The closing line can arrive before the child has exited; the wait lets it end by itself, since
  // destroying a running QProcess kills it.
  py.waitForFinished(30000);
  return rc;
}
