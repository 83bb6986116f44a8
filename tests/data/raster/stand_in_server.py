#!/usr/bin/python3
# Stand-in map server on 127.0.0.1 for the raster tests (Debian's python3).
# usage: stand_in_server.py ROOT LOGFILE
# Prints the port it listens on. Routes:
#   /tiles/<path>   files under ROOT/tiles
#   /slow/<path>    the same files after a delay of 1.5 s
#   /t204/...       204 No Content       /t403/...   403 Forbidden
#   /wmts...        ROOT/wmts.xml        /wms...     ROOT/wms.xml (capabilities)
#   /stalled-wmts   ROOT/wmts.xml with its tiles under /stalled/, which never answer
#                   (two minutes of silence, then 404)
# Every "@PORT@" in the XML files is replaced by the port. Each request is logged
# as "path<TAB>user agent" to LOGFILE.
import http.server
import os
import sys
import time
import urllib.parse

root, logfile = sys.argv[1], sys.argv[2]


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
        if p.startswith("/t204/"):
            return self.send(204)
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

    def log_message(self, *args):
        pass


srv = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
srv.daemon_threads = True
print(srv.server_address[1], flush=True)
srv.serve_forever()
