#!/usr/bin/python3
# Stand-in map server on 127.0.0.1 for the raster tests (Debian's python3).
# usage: stand_in_server.py ROOT LOGFILE [CERT KEY]
# Prints the port it listens on. With CERT and KEY (PEM files) the same port also speaks
# https: a connection that opens with a TLS handshake gets TLS, any other plain http, so one
# port answers both schemes of an address. Routes:
#   /tiles/<path>   files under ROOT/tiles
#   /slow/<path>    the same files after a delay of 1.5 s
#   /flaky/<path>   the files of /tiles/, but the first request of each path has its connection
#                   closed without an answer (a server or network that failed once)
#   /t204/...       204 No Content       /t403/...   403 Forbidden
#   /wmts...        ROOT/wmts.xml        /wms...     ROOT/wms.xml (capabilities)
#   /stalled-wmts   ROOT/wmts.xml with its tiles under /stalled/, which never answer
#                   (two minutes of silence, then 404)
#   /t429/...       429 Too Many Requests
#   /getmap/<mode>  WMS GetMap: "ok" renders ROOT/source.tif into the asked BBOX, CRS and size
#                   (python3-gdal); "empty" a fully transparent PNG; "302" a redirect to a login
#                   page; "403"; "429"; "text" status 200 with text/xml; "stall" never answers;
#                   "slow" renders like "ok" after half a second; "echo" (also as the start
#                   of a tile path) 403 with the request's address in the page, as some
#                   servers write it
#   /xyz/<last>/<z>/<x>/<y>.png   tiles of ROOT/source.tif in web mercator; above zoom <last>
#                   every tile is the same placeholder PNG
#   /xyzfar/<cx>/<cy>/<r>/<z>/<x>/<y>.png  the same tiles near (cx, cy) (web mercator); status
#                   500 for tiles lying farther than r from that point
#   .../MapServer/export  ArcGIS-like export: ROOT/source.tif (EPSG:4326) rendered for `bbox`
#                   widened about its centre to the aspect of `size`, as `format` (jpg or png)
# Every "@PORT@" in the XML files is replaced by the port. Each request is logged
# as "path<TAB>user agent" to LOGFILE.
import http.server
import os
import sys
import time
import math
import socket
import ssl
import threading
import urllib.parse


# Ends with the test that started it, also one that died without stopping it.
def _end_with_parent(parent=os.getppid()):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=_end_with_parent, daemon=True).start()

root, logfile = sys.argv[1], sys.argv[2]
lock = threading.Lock()
seen = set()
tls = None
if len(sys.argv) > 4:
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(sys.argv[3], sys.argv[4])


def vsimem_bytes(name):
    from osgeo import gdal
    f = gdal.VSIFOpenL(name, "rb")
    gdal.VSIFSeekL(f, 0, 2)
    size = gdal.VSIFTellL(f)
    gdal.VSIFSeekL(f, 0, 0)
    data = gdal.VSIFReadL(1, size, f)
    gdal.VSIFCloseL(f)
    gdal.Unlink(name)
    return data


def render(bounds, srs, w, h):
    """PNG of ROOT/source.tif warped into bounds (minx, miny, maxx, maxy) of srs, w x h."""
    from osgeo import gdal
    gdal.UseExceptions()
    name = "/vsimem/out_%d.png" % threading.get_ident()
    with lock:
        mem = gdal.Warp("", os.path.join(root, "source.tif"), format="MEM", outputBounds=bounds,
                        dstSRS=srs, width=w, height=h, dstAlpha=True, resampleAlg="near")
        gdal.GetDriverByName("PNG").CreateCopy(name, mem)
        return vsimem_bytes(name)


def export_picture(bounds, w, h, fmt):
    """ROOT/source.tif warped bilinearly into bounds (degrees), w x h, as JPEG or PNG."""
    from osgeo import gdal
    gdal.UseExceptions()
    ext = "jpg" if fmt == "JPEG" else "png"
    name = "/vsimem/export_%d.%s" % (threading.get_ident(), ext)
    with lock:
        mem = gdal.Warp("", os.path.join(root, "source.tif"), format="MEM", outputBounds=bounds,
                        dstSRS="EPSG:4326", width=w, height=h, resampleAlg="bilinear")
        options = ["QUALITY=95"] if fmt == "JPEG" else []
        gdal.GetDriverByName(fmt).CreateCopy(name, mem, options=options)
        return vsimem_bytes(name)


def blank_png(w, h):
    from osgeo import gdal
    gdal.UseExceptions()
    name = "/vsimem/blank_%d.png" % threading.get_ident()
    with lock:
        mem = gdal.GetDriverByName("MEM").Create("", w, h, 4)
        gdal.GetDriverByName("PNG").CreateCopy(name, mem)
        return vsimem_bytes(name)


def tile_bounds(z, x, y):
    n = 2 ** z
    r = 20037508.342789244
    size = 2 * r / n
    return (-r + x * size, r - (y + 1) * size, -r + (x + 1) * size, r - y * size)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def send(self, code, body=b"", ctype="application/octet-stream"):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body:
            self.wfile.write(body)

    def file(self, rel, ctype, tiles=b"/tiles/"):
        p = os.path.normpath(os.path.join(root, rel))
        if not p.startswith(os.path.abspath(root)) or not os.path.isfile(p):
            return self.send(404, b"not found", "text/plain")
        data = open(p, "rb").read()
        if rel.endswith(".xml"):
            data = data.replace(b"@PORT@", str(self.server.server_address[1]).encode())
            data = data.replace(b"/tiles/", tiles)
        self.send(200, data, ctype)

    def do_GET(self):
        u = urllib.parse.urlsplit(self.path)
        with open(logfile, "a") as f:
            f.write("%s\t%s\n" % (self.path, self.headers.get("User-Agent", "")))
        p = u.path
        if p.startswith("/tiles/"):
            return self.file(p[1:], "image/png")
        if p.startswith("/slow/"):
            time.sleep(1.5)
            return self.file("tiles/" + p[len("/slow/"):], "image/png")
        if p.startswith("/flaky/"):
            with lock:
                first = p not in seen
                seen.add(p)
            if first:
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            return self.file("tiles/" + p[len("/flaky/"):], "image/png")
        if p.startswith("/t204/"):
            return self.send(204)
        if p.startswith("/t429/"):
            return self.send(429, b"too many", "text/plain")
        if p.startswith("/getmap/"):
            return self.getmap(p[len("/getmap/"):], u.query)
        if p.startswith("/xyzfar/"):
            parts = p.strip("/").split("/")
            cx, cy, r = float(parts[1]), float(parts[2]), float(parts[3])
            z, x, y = int(parts[4]), int(parts[5]), int(parts[6].split(".")[0])
            b = tile_bounds(z, x, y)
            dx = max(b[0] - cx, 0, cx - b[2])
            dy = max(b[1] - cy, 0, cy - b[3])
            if math.hypot(dx, dy) > r:
                return self.send(500, b"broken", "text/plain")
            return self.send(200, render(b, "EPSG:3857", 256, 256), "image/png")
        if p.startswith("/xyz/"):
            parts = p.strip("/").split("/")
            limit, z, x, y = int(parts[1]), int(parts[2]), int(parts[3]), int(parts[4].split(".")[0])
            if z > limit:
                return self.send(200, blank_png(256, 256), "image/png")
            return self.send(200, render(tile_bounds(z, x, y), "EPSG:3857", 256, 256), "image/png")
        if p.endswith("/MapServer/export"):
            return self.export(u.query)
        if p.startswith("/t403/"):
            return self.send(403, b"forbidden", "text/plain")
        if p.startswith("/stalled/"):
            time.sleep(120)
            return self.send(404, b"not found", "text/plain")
        if p.startswith("/stalled-wmts"):
            return self.file("wmts.xml", "application/xml", b"/stalled/")
        if p.startswith("/wmts"):
            return self.file("wmts.xml", "application/xml")
        if p.startswith("/wms"):
            return self.file("wms.xml", "application/xml")
        self.send(404, b"not found", "text/plain")

    def getmap(self, mode, query):
        q = {k.upper(): v for k, v in urllib.parse.parse_qsl(query, keep_blank_values=True)}
        if mode == "stall":
            time.sleep(120)
            return self.send(404, b"", "text/plain")
        if mode == "302":
            self.send_response(302)
            self.send_header("Location", "https://login.example.invalid/entrar?volta=" + "x" * 120)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "403":
            return self.send(403, b"<html> acesso   negado " + b"y" * 200 + b"</html>", "text/html")
        if mode.startswith("echo"):
            page = "<html>Forbidden: http://%s%s</html>" % (self.headers.get("Host", ""), self.path)
            return self.send(403, page.encode(), "text/html")
        if mode == "429":
            return self.send(429, b"devagar", "text/plain")
        if mode == "text":
            return self.send(200, b"<ServiceExceptionReport>camada   inexistente</ServiceExceptionReport>",
                             "text/xml")
        if mode == "slow":
            time.sleep(0.5)
        w, h = int(q.get("WIDTH", "256")), int(q.get("HEIGHT", "256"))
        if mode == "empty":
            return self.send(200, blank_png(w, h), "image/png")
        b = [float(v) for v in q.get("BBOX", "0,0,1,1").split(",")]
        srs = q.get("CRS", q.get("SRS", "EPSG:4326"))
        if q.get("VERSION") == "1.3.0" and srs.upper() in ("EPSG:4326", "EPSG:4674"):
            b = [b[1], b[0], b[3], b[2]]
        if srs.upper() == "CRS:84":
            srs = "EPSG:4326"
        return self.send(200, render((b[0], b[1], b[2], b[3]), srs, w, h), "image/png")

    def export(self, query):
        q = dict(urllib.parse.parse_qsl(query, keep_blank_values=True))
        x0, y0, x1, y1 = [float(v) for v in q.get("bbox", "0,0,1,1").split(",")]
        w, h = [int(v) for v in q.get("size", "256,256").split(",")]
        # The box drawn keeps its centre and grows along one axis to the picture's aspect.
        cx, cy, sx, sy = (x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0
        if w / h > sx / sy:
            sx = sy * w / h
        else:
            sy = sx * h / w
        bounds = (cx - sx / 2, cy - sy / 2, cx + sx / 2, cy + sy / 2)
        jpeg = q.get("format", "png").lower().startswith("jp")
        body = export_picture(bounds, w, h, "JPEG" if jpeg else "PNG")
        return self.send(200, body, "image/jpeg" if jpeg else "image/png")

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def finish_request(self, request, client_address):
        # On the request's own thread: the peek and the handshake never hold up accept().
        wrapped = None
        if tls is not None:
            try:
                request.settimeout(10)
                first = request.recv(1, socket.MSG_PEEK)
                request.settimeout(None)
                if first == b"\x16":
                    wrapped = request = tls.wrap_socket(request, server_side=True)
            except (OSError, ssl.SSLError):
                return  # a client that refused the certificate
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
