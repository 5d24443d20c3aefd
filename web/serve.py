#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 with the headers shared memory needs.

Prints the address, then serves until stopped (Ctrl-C). Every response is
cross-origin isolated; files carry validators (Last-Modified, ETag) and
Cache-Control: no-cache, so a browser (and the page's workers) keeps one copy
and only asks whether it changed; a browser that accepts gzip gets text,
JavaScript and WebAssembly compressed."""
import argparse
import email.utils
import functools
import gzip
import hashlib
import http.server
import os
import sys
import urllib.parse

# What is worth compressing; images and the like are compressed already.
COMPRESSIBLE = {".html", ".js", ".wasm", ".css", ".json", ".txt", ".svg"}


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    # One gzipped body per file and version, made on first request.
    compressed = {}

    def end_headers(self):
        # Shared memory (SharedArrayBuffer, so threads) needs a page that is
        # cross-origin isolated, which these two headers make it.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    # The bytes of the body sent, for the log.
    body_length = "-"

    def log_message(self, format, *args):
        # One line a request on standard error, without the date.
        sys.stderr.write(f"{self.address_string()} {format % args}\n")

    def log_request(self, code="-", size="-"):
        super().log_request(code, self.body_length if size == "-" else size)

    def send_head(self):
        path = self.file_for(self.translate_path(self.path))
        if path is None:
            return super().send_head()  # listings, redirects and 404s as usual
        stat = os.stat(path)
        etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        wants_gzip = ("gzip" in self.headers.get("Accept-Encoding", "") and
                      os.path.splitext(path)[1] in COMPRESSIBLE)
        if wants_gzip:
            etag = etag[:-1] + '-gz"'
        if self.headers.get("If-None-Match") == etag or (
                "If-None-Match" not in self.headers and self.not_modified_since(stat)):
            self.body_length = 0
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.send_validators(etag, stat)
            self.end_headers()
            return None
        with open(path, "rb") as file:
            body = file.read()
        if wants_gzip:
            key = (path, etag)
            if key not in self.compressed:
                self.compressed[key] = gzip.compress(body, mtime=0)
            body = self.compressed[key]
        self.body_length = len(body) if self.command == "GET" else 0
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        if wants_gzip:
            self.send_header("Content-Encoding", "gzip")
        self.send_validators(etag, stat)
        self.end_headers()
        return _Body(body)

    def file_for(self, path):
        """The file a request names; a folder asked for with its slash is its
        index page, which the browser revalidates and may take gzipped as it
        does any file. None where the stock handling answers: a folder
        without its slash (the redirect), one without an index page, or
        nothing there."""
        if not os.path.isdir(path):
            return path if os.path.isfile(path) else None
        if not urllib.parse.urlsplit(self.path).path.endswith("/"):
            return None
        for name in ("index.html", "index.htm"):
            index = os.path.join(path, name)
            if os.path.isfile(index):
                return index
        return None

    def send_validators(self, etag, stat):
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")

    def not_modified_since(self, stat):
        since = self.headers.get("If-Modified-Since")
        if not since:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError):
            return False
        return int(stat.st_mtime) <= when.timestamp()


class _Body:
    """The body send_head hands to copyfile, already in memory."""

    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


IsolatedHandler.extensions_map[".wasm"] = "application/wasm"
IsolatedHandler.extensions_map[".js"] = "text/javascript"


def port_number(text):
    if not text.isdigit() or int(text) > 65535:
        raise argparse.ArgumentTypeError(f"not a port, 0 to 65535: {text}")
    return int(text)


class Parser(argparse.ArgumentParser):
    def error(self, message):
        self.exit(2, f"serve.py: {message}\n")


def main():
    parser = Parser(prog="serve.py", description=__doc__.split("\n\n")[1],
                    epilog="Stop it with Ctrl-C.")
    parser.add_argument("folder", help="the folder to serve (the site: build/web/web/site)")
    parser.add_argument("port", nargs="?", type=port_number, default=8000,
                        help="the port on 127.0.0.1 (default 8000; 0 picks a free one)")
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        print(f"serve.py: no folder {args.folder}", file=sys.stderr)
        return 2
    handler = functools.partial(IsolatedHandler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        print(f"serve.py: cannot serve on port {args.port}: {error.strerror}", file=sys.stderr)
        return 1
    with server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
