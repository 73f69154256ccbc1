#!/usr/bin/env python3
"""Loopback collector of the bridge tests.

Usage: collector.py <folder>
Listens on a free loopback port, writes the port to <folder>/port, appends
every POSTed report as one line to <folder>/reports and serves foreign.html
and framed.html, pages of an origin that is not the application's.
GET /signal?name=N answers 204 once the test has made the file
<folder>/signal-N, 404 before: pages wait on it for the test's next step.
"""
import http.server
import os
import sys

folder = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))


PAGES = {"foreign.html", "framed.html"}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        with open(os.path.join(folder, "reports"), "a", encoding="utf-8") as out:
            out.write(body.replace("\n", " ") + "\n")
        self.send_response(204)
        self.end_headers()

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path == "/signal":
            name = query.partition("name=")[2].split("&")[0]
            given = name.isalnum() and os.path.exists(os.path.join(folder, "signal-" + name))
            self.send_response(204 if given else 404)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()
            return
        name = path.lstrip("/")
        if name not in PAGES:
            self.send_error(404)
            return
        with open(os.path.join(here, name), "rb") as page:
            body = page.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "port.tmp"), "w") as out:
    out.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
