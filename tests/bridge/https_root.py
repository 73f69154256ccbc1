#!/usr/bin/env python3
"""The service's web host for the HTTP commands' test: HTTPS on a loopback
port with the test's certificate.

Usage: https_root.py <port> <certificate> <key> <ready file>
GET / answers a text, or with the header X-Body-Bytes: N that many bytes of
the pattern (7 i + 3) mod 256 (of the letters a to z with X-Body-Kind: text);
POST / answers JSON with the method, the header
X-Fixture and the JSON body it received; PUT / redirects elsewhere. Every
other path is 404.
"""
import http.server
import json
import ssl
import sys

port, certificate, key, ready = sys.argv[1:5]


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Served-By", "fixture root")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path != "/":
            self.answer(404, "text/plain", b"not here")
            return
        size = self.headers.get("X-Body-Bytes")
        if size is not None:
            size = int(size)
            if self.headers.get("X-Body-Kind") == "text":
                period, kind = bytes(range(ord("a"), ord("z") + 1)), "text/plain"
            else:
                period, kind = bytes((7 * i + 3) % 256 for i in range(256)), "application/octet-stream"
            self.answer(200, kind, (period * (size // len(period) + 1))[:size])
            return
        self.answer(200, "text/plain; charset=utf-8", "root of the web host \u2713".encode())

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = json.loads(self.rfile.read(length) or b"null")
        reply = {"method": "POST", "path": self.path, "fixture": self.headers.get("X-Fixture"),
                 "injected": self.headers.get("X-Injected"), "body": body}
        self.answer(200, "application/json", json.dumps(reply).encode())

    def do_PUT(self):
        # A redirect away from the allowed address, which must not be followed.
        self.send_response(302)
        self.send_header("Location", "https://evil.example/")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", int(port)), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
open(ready, "w").close()
server.serve_forever()
