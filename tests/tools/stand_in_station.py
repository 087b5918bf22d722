#!/usr/bin/env python3
"""A station for the classroom's odd cases, one per path prefix, on the
loopback; prints its port, then serves until killed. Standard library only.
  /junk/     state.json that is no JSON
  /huge/     a state.json beyond the classroom's cap
  /stalled/  never answers
  /locked/   a ready Transfer bench, only with "Authorization: Bearer TOKEN"

  stand_in_station.py TOKEN
"""
import http.server
import json
import sys
import time

TOKEN = sys.argv[1]
BENCH = json.dumps({"bench": {"methodName": "Transfer", "ready": True, "laser": True, "exposing": False,
                              "checks": [{"name": "path difference", "ok": True, "valueText": "3.0 mm",
                                          "boundText": "< 100 mm"}]}}).encode()
PLAN = (b'<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" '
        b'fill="#fafaf5"/><path d="M20 80H50V30H80" fill="none" stroke="#d33" stroke-width="2"/></svg>')


class Station(http.server.BaseHTTPRequestHandler):
    def send(self, status, body, kind="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/junk/state.json":
            self.send(200, b"<html>It works!</html>", "text/html")
        elif self.path == "/huge/state.json":
            self.send(200, b"[" + b"0," * (1 << 20) + b"0]")
        elif self.path == "/stalled/state.json":
            time.sleep(3600)
        elif self.path.startswith("/locked/"):
            if self.headers.get("Authorization") != "Bearer " + TOKEN or "token=" in self.path:
                self.send(401, b"")
            elif self.path == "/locked/state.json":
                self.send(200, BENCH)
            elif self.path == "/locked/plan.svg":
                self.send(200, PLAN, "image/svg+xml")
            else:
                self.send(404, b"")
        else:
            self.send(404, b"")

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Station)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
