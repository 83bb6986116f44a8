#!/usr/bin/python3
# Stand-in tile server on 127.0.0.1 for the forest map tests (Debian's python3).
# usage: servidor_tiles.py TILE.png LOGFILE
# Prints its port. /solid/... answers every tile with TILE.png; /stall/... answers nothing
# for two minutes. Each request is logged as "time-in-ms<TAB>path" to LOGFILE.
import http.server
import os
import sys
import threading
import time


# Ends with the test that started it, also one that died without stopping it.
def _end_with_parent(parent=os.getppid()):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=_end_with_parent, daemon=True).start()

tile, logfile = sys.argv[1], sys.argv[2]
data = open(tile, "rb").read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with open(logfile, "a") as f:
            f.write("%d\t%s\n" % (int(time.time() * 1000), self.path))
        if self.path.startswith("/stall/"):
            time.sleep(120)
            return
        body, code = (data, 200) if self.path.startswith("/solid/") else (b"not found", 404)
        self.send_response(code)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


srv = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
srv.daemon_threads = True
print(srv.server_address[1], flush=True)
srv.serve_forever()
