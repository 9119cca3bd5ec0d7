#!/usr/bin/env python3
"""Serves the web build as a static site should be served to phones: each file
precompressed (the .br or .gz next to it, by what the browser accepts), with
its type, an ETag so an unchanged file costs a 304, and a year's cache for the
versioned names the page asks for (NAME?v=HASH); everything else is checked
with the server on each use.

usage: serve-web.py [--port N] [--bind ADDRESS] [--quiet] FOLDER
"""
import argparse
import hashlib
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
}
YEAR = "public, max-age=31536000, immutable"


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    quiet = False
    etags = {}

    def log_request(self, code="-", size="-"):
        # With the body's size, which the web bench counts as bytes on the wire.
        super().log_request(code, self.body_size if code == 200 else size)

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    def pick(self, path):
        """The file to send for PATH and its encoding, or (None, None)."""
        accepted = [p.split(";")[0].strip() for p in
                    self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path + suffix):
                return path + suffix, encoding
        if os.path.isfile(path):
            return path, None
        return None, None

    def etag(self, file):
        stat = os.stat(file)
        key = (file, stat.st_mtime_ns, stat.st_size)
        if key not in self.etags:
            with open(file, "rb") as f:
                self.etags[key] = '"%s"' % hashlib.sha256(f.read()).hexdigest()[:20]
        return self.etags[key]

    def do_HEAD(self):
        self.respond(False)

    def do_GET(self):
        self.respond(True)

    def respond(self, body):
        url = urllib.parse.urlsplit(self.path)
        name = posixpath.normpath(urllib.parse.unquote(url.path)).lstrip("/")
        if name in ("", "."):
            name = "index.html"
        path = os.path.join(self.root, name)
        if name.startswith("..") or name.endswith((".br", ".gz")):
            self.send_error(404)
            return
        file, encoding = self.pick(path)
        if file is None:
            self.send_error(404)
            return
        tag = self.etag(file)
        versioned = "v" in urllib.parse.parse_qs(url.query)
        headers = {
            "Content-Type": TYPES.get(os.path.splitext(name)[1], "application/octet-stream"),
            "Cache-Control": YEAR if versioned else "no-cache",
            "ETag": tag,
            "Vary": "Accept-Encoding",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            for key in ("Cache-Control", "ETag", "Vary"):
                self.send_header(key, headers[key])
            self.end_headers()
            return
        size = os.path.getsize(file)
        self.body_size = size if body else 0
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        if body:
            with open(file, "rb") as f:
                self.wfile.write(f.read())


def main():
    parser = argparse.ArgumentParser(description="Serves the web build precompressed.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="0.0.0.0")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.folder)
    Handler.quiet = args.quiet
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    # The port actually bound (0 picks a free one), for scripts that start it.
    print("serving %s on port %d" % (Handler.root, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
