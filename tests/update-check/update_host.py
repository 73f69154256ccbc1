#!/usr/bin/env python3
"""A local update host for the update check's tests.

HTTPS on --port with --cert/--key: the files of --root, except for the paths
named in <root>/routes.json (read again for every request, so a test changes
the case by rewriting it):

    {"/releases/latest.json": {"status": 200, "file": "manifest.json",
                               "headers": {"Content-Type": "text/html"}},
     "/old": {"status": 302, "headers": {"Location": "/new"}}}

A route may also give "content_length": the text of the "Content-Length"
header sent in place of the body's own, after which the body ends where the
connection does; and "endless": true, a body of zeros that never ends (in
chunks of "chunked" bytes when that is set), sent until the client goes.

Every request is appended to <root>/requests.log as one JSON line (method,
path, headers). With --silent the port accepts connections and never reads
or answers them (nor starts TLS); each is appended to <root>/accepted.log. With --collector PORT it also serves plain HTTP on loopback
for the fixture page: POST /report appends the body as a line to
<root>/reports.log; GET /command answers the next line of <root>/commands
(or nothing) and drops it.
"""
import argparse
import http.server
import json
import os
import shutil
import socket
import ssl
import threading
import time

lock = threading.Lock()


def append(path, line):
    with lock, open(path, "a") as out:
        out.write(line + "\n")


class UpdateHost(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?")[0]
        append(os.path.join(self.root, "requests.log"),
               json.dumps({"method": "GET", "path": self.path, "headers": dict(self.headers.items()),
                           "time": time.time()}))
        try:
            with open(os.path.join(self.root, "routes.json")) as f:
                routes = json.load(f)
        except FileNotFoundError:
            routes = {}
        route = routes.get(path, {"status": 200, "file": path.lstrip("/")})
        status = route.get("status", 200)
        body_file = os.path.join(self.root, route["file"]) if route.get("file") else None
        if body_file and not os.path.isfile(body_file):
            status, body_file = 404, None
        size = os.path.getsize(body_file) if body_file else len(route.get("body", ""))
        self.send_response(status)
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        if route.get("chunked"):
            self.send_header("Transfer-Encoding", "chunked")
        if "content_length" in route:
            self.send_header("Content-Length", route["content_length"])
        elif status != 204 and not route.get("chunked") and not route.get("endless"):
            self.send_header("Content-Length", str(size))
        self.end_headers()
        if status == 204:
            return
        if route.get("endless"):
            self.send_endless(route.get("chunked"))
        elif "content_length" in route:
            with open(body_file, "rb") as f:
                shutil.copyfileobj(f, self.wfile, 1 << 20)
            self.close_cleanly()
        elif route.get("chunked"):
            with open(body_file, "rb") as f:
                while piece := f.read(route["chunked"]):
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        elif body_file:
            with open(body_file, "rb") as f:
                shutil.copyfileobj(f, self.wfile, 1 << 20)
        else:
            self.wfile.write(route.get("body", "").encode())

    def send_endless(self, chunk):
        piece = bytes(chunk or 1 << 20)
        if chunk:
            piece = b"%x\r\n%s\r\n" % (len(piece), piece)
        self.close_connection = True
        try:
            while True:
                self.wfile.write(piece)
        except OSError:  # the client went
            pass

    # The body's end is the connection's: TLS says so with its close_notify.
    def close_cleanly(self):
        self.close_connection = True
        self.wfile.flush()
        try:
            self.connection.unwrap()
        except OSError:
            pass


class Collector(http.server.BaseHTTPRequestHandler):
    root = "."

    def log_message(self, *args):
        pass

    def answer(self, body=b""):
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        append(os.path.join(self.root, "reports.log"), self.rfile.read(length).decode())
        self.answer()

    def do_GET(self):
        commands = os.path.join(self.root, "commands")
        with lock:
            lines = open(commands).read().splitlines() if os.path.exists(commands) else []
            with open(commands, "w") as out:
                out.write("".join(line + "\n" for line in lines[1:]))
        self.answer(lines[0].encode() if lines else b"")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--collector", type=int)
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()
    UpdateHost.root = Collector.root = args.root

    if args.collector:
        collector = http.server.ThreadingHTTPServer(("127.0.0.1", args.collector), Collector)
        threading.Thread(target=collector.serve_forever, daemon=True).start()
    if args.silent:
        hold_silently(socket.create_server(("127.0.0.1", args.port)), args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), UpdateHost)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    append(os.path.join(args.root, "ready"), "ready")
    server.serve_forever()


def hold_silently(listener, root):
    """Accepts on `listener` for ever and answers nothing."""
    held = []
    append(os.path.join(root, "ready"), "ready")
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        append(os.path.join(root, "accepted.log"), "accepted")


if __name__ == "__main__":
    main()
