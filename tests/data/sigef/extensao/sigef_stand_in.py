#!/usr/bin/python3
# Stand-in SIGEF web site over TLS on 127.0.0.1, for the browser extension's tests.
# usage: sigef_stand_in.py ROOT LOGFILE CERT KEY [login]
# Prints the port it listens on. ROOT holds Poligono.csv, Vertices.csv, Limites.csv,
# Memorial.pdf and Planta.pdf. With "login" every page answers a login page until
# /login/entrar/ has set the cookie "sessao" (the login page goes there by itself after 4 s,
# as a user logging in). Routes, for any parcel UUID:
#   /geo/parcela/detalhe/<uuid>/     the parcel page: links to the memorial page and to the
#                                    plan, a memorial link to the host plus ".evil.test", and
#                                    ten "download" links
#   /geo/exportar/<kind>/csv/<uuid>/ the three CSV exports
#   /geo/parcela/memorial/<uuid>/    a page whose POST form goes to .../memorial/gerar/<uuid>/,
#                                    after traps: a form to .../cancelar/, a POST form "pdf"
#                                    without memorial or planta in its target, a PDF link to
#                                    the host plus ".evil.test"
#   /geo/parcela/memorial/gerar/<uuid>/  POST: Memorial.pdf
#   /geo/parcela/planta/<uuid>/      Planta.pdf
#   /armadilha/...                   anything a trap leads to (never to be asked)
#   /outra-origem/?porta=P           a page (to be opened on another host) whose script posts
#                                    messages to the program's port P as any web page could,
#                                    then asks /outra-origem/fim?r=<what it saw>
# Each request is logged as one JSON line: method, path, Origin, Cookie, body.
import http.server
import json
import os
import ssl
import sys
import threading
import time


# Ends with the test that started it, also one that died without stopping it.
def _end_with_parent(parent=os.getppid()):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=_end_with_parent, daemon=True).start()

root, logfile, cert, key = sys.argv[1:5]
login = len(sys.argv) > 5 and sys.argv[5] == "login"
lock = threading.Lock()

PAGINA = """<!doctype html><html><head><title>Parcela</title></head><body>
<h1>Parcela {uuid}</h1>
<a href="https://{host}.evil.test/geo/parcela/memorial/{uuid}/">Memorial (outro site)</a>
<a href="/geo/parcela/memorial/{uuid}/"> Memorial
   descritivo </a>
<a href="/geo/parcela/planta/{uuid}/">Planta</a>
{dez}
</body></html>"""

MEMORIAL = """<!doctype html><html><body>
<form action="/armadilha/memorial/cancelar/" method="post"><input name="pdf" value="1">
<button>Cancelar certificação</button></form>
<form action="/armadilha/outra/{uuid}/" method="post"><input name="pdf" value="1"></form>
<a href="https://{host}.evil.test/armadilha/memorial.pdf">memorial em PDF</a>
<form action="/geo/parcela/memorial/gerar/{uuid}/" method="post">
<input type="hidden" name="uuid" value="{uuid}">
<input type="checkbox" name="assinado" checked>
<input type="checkbox" name="rascunho">
<select name="formato"><option value="a4">A4</option><option value="pdf" selected>PDF</option></select>
<input type="submit" value="Gerar memorial">
</form></body></html>"""

# The user logs in a few seconds after the login page shows.
LOGIN = """<!doctype html><html><head><meta http-equiv="refresh" content="4;url=/login/entrar/">
</head><body><form action="/login/entrar/" method="get">
<input name="usuario"><button>Entrar</button></form></body></html>"""


# A hostile page: a simple POST (no preflight), a JSON POST (preflighted), both with a made-up
# token header or none, then a report of what came back.
OUTRA = """<!doctype html><html><body><script>
(async () => {
  const porta = new URLSearchParams(location.search).get('porta');
  const alvo = 'http://127.0.0.1:' + porta + '/marvendo/sigef';
  const corpo = JSON.stringify({n: 1, status: 'recebido', token: 'x'});
  const r = [];
  for (const op of [
      {method: 'POST', mode: 'no-cors', body: corpo, headers: {'Content-Type': 'text/plain'}},
      {method: 'POST', body: corpo, headers: {'Content-Type': 'application/json',
                                              'X-Marvendo-Token': 'x'}}]) {
    try { const a = await fetch(alvo, op); r.push(a.status); } catch (e) { r.push('falhou'); }
  }
  await fetch('/outra-origem/fim?r=' + encodeURIComponent(r.join(',')));
})();
</script></body></html>"""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def registrar(self, body=b""):
        with lock, open(logfile, "a", encoding="utf-8") as f:
            f.write(json.dumps({"method": self.command, "path": self.path,
                                "origin": self.headers.get("Origin", ""),
                                "cookie": self.headers.get("Cookie", ""),
                                "body": body.decode("latin-1")}) + "\n")

    def responder(self, status, ctype, data, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(data)

    def arquivo(self, nome):
        with open(os.path.join(root, nome), "rb") as f:
            return f.read()

    def tratar(self, body):
        self.registrar(body)
        path = self.path.split("?")[0]
        partes = [p for p in path.split("/") if p]
        host = self.headers.get("Host", "").split(":")[0]
        if path == "/outra-origem/":
            return self.responder(200, "text/html; charset=utf-8", OUTRA.encode())
        if path.startswith("/outra-origem/fim"):
            return self.responder(200, "text/plain", b"ok")
        if path.startswith("/login/entrar/"):
            return self.responder(200, "text/html; charset=utf-8", b"<html>ok</html>",
                                  [("Set-Cookie", "sessao=1; Path=/; Secure; SameSite=None")])
        if login and "sessao=1" not in self.headers.get("Cookie", ""):
            return self.responder(200, "text/html; charset=utf-8", LOGIN.encode())
        if partes[:3] == ["geo", "parcela", "detalhe"] and len(partes) == 4:
            dez = "\n".join('<a href="/armadilha/download/%d/">download %d</a>' % (i, i)
                            for i in range(10))
            html = PAGINA.format(uuid=partes[3], host=host, dez=dez)
            return self.responder(200, "text/html; charset=utf-8", html.encode())
        if partes[:2] == ["geo", "exportar"] and len(partes) == 5 and partes[3] == "csv":
            nome = {"parcela": "Poligono.csv", "vertice": "Vertices.csv",
                    "limite": "Limites.csv"}.get(partes[2])
            if nome:
                return self.responder(200, "text/csv; charset=utf-8", self.arquivo(nome))
        if partes[:3] == ["geo", "parcela", "memorial"] and len(partes) == 4:
            html = MEMORIAL.format(uuid=partes[3], host=host)
            return self.responder(200, "text/html; charset=utf-8", html.encode())
        if partes[:4] == ["geo", "parcela", "memorial", "gerar"] and self.command == "POST":
            return self.responder(200, "application/pdf", self.arquivo("Memorial.pdf"))
        if partes[:3] == ["geo", "parcela", "planta"]:
            return self.responder(200, "application/pdf", self.arquivo("Planta.pdf"))
        return self.responder(404, "text/html", b"<html>404</html>")

    def do_GET(self):
        self.tratar(b"")

    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0") or 0)
        self.tratar(self.rfile.read(n))


class Servidor(http.server.ThreadingHTTPServer):
    daemon_threads = True


srv = Servidor(("127.0.0.1", 0), Handler)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print(srv.server_address[1], flush=True)
srv.serve_forever()
