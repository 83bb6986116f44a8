#!/usr/bin/python3
# Stand-in on 127.0.0.1 for the public parcel bases (Debian's python3 with python3-shapely).
# usage: bases_stand_in.py ROOT LOGFILE [CERT KEY]
# Prints the port it listens on. With CERT and KEY (PEM files) the same port also speaks
# https (a connection that opens with a TLS handshake gets TLS). Every request is logged as
# "path?query<TAB>user agent" to LOGFILE. Routes:
#   /<mode>/geoserver/ows   GeoNode WFS GetFeature over ROOT/source.geojson (made by
#       make_bases_source.py; its "wfs_id" becomes the feature's "id" member, absent when
#       empty), honouring cql_filter (BBOX by shapely intersection, natureza= / natureza<>,
#       uf_id=, "(data_submissao > 'T' OR data_aprovacao > 'T')", joined by AND), sortBy,
#       count and startIndex. Modes:
#         nm        numberMatched and numberReturned       tf     totalFeatures only
#         nt        no total, no numberReturned            cap3000  pages cut at 3,000
#         cap3      answers cut at 3 features (numberMatched stays the real count)
#         vazia2    every page after the first is empty
#         e500      status 500                             stall  never answers
#         xmlexc    status 200 with an OGC exception report
#         naojson   status 200 with an HTML page           grande  announces 300 MiB
#         falhaN-<tag>  the first N requests of each startIndex get status 500
#         alterada  the parcel of WFS id ROOT/alterada.txt renamed "Alterada" and approved now
#         redir-http, redir-fora  302 to plain http on this port, or to an outside http host
#         porta     as nm, but every page after the first waits until ROOT/porta exists
#   /car/<mode>/geoserver/sicar/wfs   CAR WFS: ok (ROOT/car.json), exc (exception report),
#       html (HTML with 200), e403, grande (300 MiB announced)
#   /files/<path>   files under ROOT/files (the SNCI mirrors and manifests), 404 when missing;
#                   300 MiB announced when a file of that name followed by ".grande" is there
#   /grande/<path>  300 MiB announced
import datetime
import http.server
import json
import os
import re
import socket
import ssl
import sys
import threading
import time
import urllib.parse

from shapely.geometry import box, shape


# Ends with the test that started it, also one that died without stopping it.
def _end_with_parent(parent=os.getppid()):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=_end_with_parent, daemon=True).start()

root, logfile = sys.argv[1], sys.argv[2]
lock = threading.Lock()
tls = None
if len(sys.argv) > 4:
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(sys.argv[3], sys.argv[4])

features = []
source = os.path.join(root, "source.geojson")
if os.path.exists(source):
    with open(source, encoding="utf-8") as f:
        for feat in json.load(f)["features"]:
            props = dict(feat["properties"])
            wfs_id = props.pop("wfs_id", "") or ""
            g = feat["geometry"]
            xs, ys = [], []
            polys = g["coordinates"] if g["type"] == "MultiPolygon" else [g["coordinates"]]
            for poly in polys:
                for ring in poly:
                    for x, y in ring:
                        xs.append(x)
                        ys.append(y)
            out = {"type": "Feature"}
            if wfs_id:
                out["id"] = wfs_id
            out["geometry"] = g
            out["properties"] = props
            features.append({
                "id": wfs_id, "props": props, "geometry": g,
                "env": (min(xs), min(ys), max(xs), max(ys)),
                "json": json.dumps(out, ensure_ascii=False, separators=(",", ":")),
            })
counters = {}


def instant(text):
    if not text:
        return None
    t = datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    if t.tzinfo is None:
        t = t.replace(tzinfo=datetime.timezone.utc)
    return t


def condition(text):
    """One CQL condition as a predicate over a feature."""
    text = text.strip()
    m = re.fullmatch(r"BBOX\(geometry,([^,]+),([^,]+),([^,]+),([^,]+),'EPSG:4674'\)", text)
    if m:
        b = [float(v) for v in m.groups()]
        area = box(*b)

        def inside(f):
            e = f["env"]
            if e[2] < b[0] or e[0] > b[2] or e[3] < b[1] or e[1] > b[3]:
                return False
            return shape(f["geometry"]).intersects(area)
        return inside
    m = re.fullmatch(r"natureza(=|<>)'([^']*)'", text)
    if m:
        op, value = m.groups()
        return (lambda f: f["props"].get("natureza") == value) if op == "=" else \
            (lambda f: f["props"].get("natureza") != value)
    m = re.fullmatch(r"uf_id=(\d+)", text)
    if m:
        uf = int(m.group(1))
        return lambda f: f["props"].get("uf_id") == uf
    m = re.fullmatch(r"\(data_submissao > '([^']+)' OR data_aprovacao > '([^']+)'\)", text)
    if m:
        a, b = instant(m.group(1)), instant(m.group(2))

        def newer(f):
            s, p = instant(f["props"].get("data_submissao")), instant(f["props"].get("data_aprovacao"))
            return (s is not None and s > a) or (p is not None and p > b)
        return newer
    raise ValueError("condição desconhecida: " + text)


def changed(f):
    """The parcel the "alterada" mode changes, as a new feature."""
    props = dict(f["props"])
    props["nome_area"] = "Alterada"
    props["data_aprovacao"] = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    out = {"type": "Feature", "id": f["id"], "geometry": f["geometry"], "properties": props}
    return dict(f, props=props, json=json.dumps(out, ensure_ascii=False, separators=(",", ":")))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def send(self, code, body=b"", ctype="application/json", extra=None):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if body:
            self.wfile.write(body)

    def huge(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(300 * 1024 * 1024))
        self.end_headers()
        try:
            self.wfile.write(b"{" + b" " * 65536)
            self.wfile.flush()
            time.sleep(60)
        except OSError:
            pass

    def do_GET(self):
        with lock:
            with open(logfile, "a", encoding="utf-8") as f:
                f.write("%s\t%s\n" % (self.path, self.headers.get("User-Agent", "")))
        u = urllib.parse.urlsplit(self.path)
        parts = u.path.strip("/").split("/")
        q = dict(urllib.parse.parse_qsl(u.query, keep_blank_values=True))
        if parts[0] == "files":
            p = os.path.normpath(os.path.join(root, "files", *parts[1:]))
            if os.path.isfile(p + ".grande"):
                return self.huge()
            if not p.startswith(os.path.join(os.path.abspath(root), "files")) or not os.path.isfile(p):
                return self.send(404, b"not found", "text/plain")
            with open(p, "rb") as f:
                return self.send(200, f.read(), "application/octet-stream")
        if parts[0] == "grande":
            return self.huge()
        if parts[0] == "car" and len(parts) > 1:
            return self.car(parts[1])
        if len(parts) >= 3 and parts[1:3] == ["geoserver", "ows"]:
            return self.geonode(parts[0], q)
        self.send(404, b"not found", "text/plain")

    def car(self, mode):
        if mode == "ok":
            with open(os.path.join(root, "car.json"), "rb") as f:
                return self.send(200, f.read())
        if mode == "exc":
            return self.send(200, b'{"exceptions":[{"code":"InvalidParameterValue","text":"camada"}]}')
        if mode == "html":
            return self.send(200, b"<html><body>Manuten\xc3\xa7\xc3\xa3o</body></html>", "text/html")
        if mode == "e403":
            return self.send(403, b"proibido", "text/plain")
        if mode == "grande":
            return self.huge()
        self.send(404, b"not found", "text/plain")

    def geonode(self, mode, q):
        start = int(q.get("startIndex", "0"))
        if mode.startswith("falha"):
            n = int(mode[5:].split("-")[0])
            with lock:
                key = (mode, start)
                counters[key] = counters.get(key, 0) + 1
                if counters[key] <= n:
                    return self.send(500, b"erro interno", "text/plain")
        if mode == "e500":
            return self.send(500, b"erro interno", "text/plain")
        if mode == "porta" and start > 0:
            for _ in range(2400):
                if os.path.exists(os.path.join(root, "porta")):
                    break
                time.sleep(0.05)
        if mode == "stall":
            time.sleep(120)
            return self.send(500, b"", "text/plain")
        if mode == "xmlexc":
            return self.send(200, b'<?xml version="1.0"?>\n<ows:ExceptionReport version="2.0.0">\n  <ows:Exception '
                             b'exceptionCode="InvalidParameterValue">\n    <ows:ExceptionText>Illegal   property '
                             b'name: geometria para a camada ' + b"x" * 200 + b'</ows:ExceptionText>\n'
                             b'  </ows:Exception>\n</ows:ExceptionReport>', "text/xml")
        if mode == "naojson":
            return self.send(200, b"<html><body>Servi\xc3\xa7o fora do ar</body></html>", "text/html")
        if mode == "grande":
            return self.huge()
        if mode in ("redir-http", "redir-fora"):
            port = self.server.server_address[1]
            target = ("http://127.0.0.1:%d/nm/geoserver/ows?" % port if mode == "redir-http"
                      else "http://geonode.exemplo.br/nm/geoserver/ows?") + urllib.parse.urlencode(q)
            return self.send(302, b"", "text/plain", {"Location": target})
        parts = re.split(r" AND (?![^(]*\))", q["cql_filter"]) if q.get("cql_filter") else []
        preds = [condition(c) for c in sorted(parts, key=lambda c: not c.startswith("BBOX"))]
        pool = features
        if mode == "alterada":
            with open(os.path.join(root, "alterada.txt"), encoding="utf-8") as f:
                target = f.read().strip()
            pool = [changed(f) if f["id"] == target else f for f in features]
        chosen = pool
        for p in preds:  # the box first: it leaves few
            chosen = [f for f in chosen if p(f)]
        if q.get("sortBy") == "parcela_codigo":
            chosen.sort(key=lambda f: f["props"].get("parcela_codigo") or "")
        count = int(q.get("count", "1000000"))
        if mode == "cap3000":
            count = min(count, 3000)
        if mode == "cap3":
            count = min(count, 3)
        page = chosen[start:start + count]
        if mode == "vazia2" and start > 0:
            page = []
        head = '{"type":"FeatureCollection","features":[' + ",".join(f["json"] for f in page) + "]"
        if mode in ("nm", "porta", "cap3000", "cap3", "vazia2", "alterada") or mode.startswith("falha"):
            head += ',"numberMatched":%d,"numberReturned":%d' % (len(chosen), len(page))
        elif mode == "tf":
            head += ',"totalFeatures":%d' % len(chosen)
        self.send(200, (head + "}").encode("utf-8"))

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def finish_request(self, request, client_address):
        wrapped = None
        if tls is not None:
            try:
                request.settimeout(10)
                first = request.recv(1, socket.MSG_PEEK)
                request.settimeout(None)
                if first == b"\x16":
                    wrapped = request = tls.wrap_socket(request, server_side=True)
            except (OSError, ssl.SSLError):
                return
        try:
            self.RequestHandlerClass(request, client_address, self)
        finally:
            if wrapped is not None:
                wrapped.close()

    def handle_error(self, request, client_address):
        pass


srv = Server(("127.0.0.1", 0), Handler)
srv.daemon_threads = True
print(srv.server_address[1], flush=True)
srv.serve_forever()
