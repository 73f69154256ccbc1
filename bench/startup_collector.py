#!/usr/bin/env python3
"""Collects the benchmark page's load reports: one line per request, the wall
clock time and the path, appended to the file named by the first argument."""
import http.server
import sys
import time

LOG = sys.argv[1]
PORT = 47311


class Collector(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(LOG, "a") as out:
            out.write(f"{time.time():.6f} {self.path}\n")
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


http.server.HTTPServer(("127.0.0.1", PORT), Collector).serve_forever()
