#!/usr/bin/python3
"""Serves the browser build for playing it: tools/web-serve.py BIN_DIR [--port N] [--lan]

The page is at /zindle.html (and /). Files go out with the types browsers want (wasm for
streaming compilation, the manifest, scripts) and are revalidated on every load, so a new
build shows at the next start; the game's service worker keeps its own copy for offline play.

By default only this machine can reach it (127.0.0.1). --lan listens on every interface
and prints the address to open on a phone on the same network, with a QR code of it when
qrencode is installed. A phone on a plain http:// network address plays the game, but
browsers install pages and keep them offline only from https:// or from this machine.
"""

import argparse
import functools
import http.server
import os
import shutil
import socket
import subprocess
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript",
                      ".ttf": "font/ttf", ".ico": "image/x-icon"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        if self.path == "/" or self.path.startswith("/?"):
            self.send_response(302)
            self.send_header("Location", "/zindle.html" + self.path[1:])
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, format, *args):
        sys.stderr.write("web-serve: %s %s\n" % (self.address_string(), format % args))


def lan_addresses():
    """This machine's IPv4 addresses on its networks, read from the interfaces (nothing is
    sent anywhere)."""
    found = []
    try:
        out = subprocess.run(["ip", "-o", "-4", "addr", "show", "scope", "global"],
                             capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if "inet" in parts:
                found.append(parts[parts.index("inet") + 1].split("/")[0])
    except (OSError, subprocess.CalledProcessError):
        pass
    if not found:
        try:
            found = [a for a in socket.gethostbyname_ex(socket.gethostname())[2]
                     if not a.startswith("127.")]
        except OSError:
            pass
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bin")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--lan", action="store_true", help="listen on every interface")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.bin, "zindle.html")):
        print(f"web-serve: no zindle.html in {args.bin}", file=sys.stderr)
        return 2
    host = "0.0.0.0" if args.lan else "127.0.0.1"
    handler = functools.partial(Handler, directory=args.bin)
    try:
        server = http.server.ThreadingHTTPServer((host, args.port), handler)
    except OSError as e:
        print(f"web-serve: cannot listen on {host}:{args.port}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"web-serve: http://127.0.0.1:{args.port}/zindle.html on this machine", file=sys.stderr)
    if args.lan:
        addresses = lan_addresses()
        if not addresses:
            print("web-serve: no network address found; is this machine on a network?",
                  file=sys.stderr)
        for address in addresses:
            print(f"web-serve: http://{address}:{args.port}/zindle.html on a phone on the same "
                  "network", file=sys.stderr)
        if addresses and shutil.which("qrencode"):
            subprocess.run(["qrencode", "-t", "ANSIUTF8", "-m", "2",
                            f"http://{addresses[0]}:{args.port}/zindle.html"])
        elif addresses:
            print("web-serve: (install qrencode for a QR code of it)", file=sys.stderr)
        print("web-serve: over plain http a phone plays the game but does not install it or "
              "keep it offline (browsers allow that on https:// or localhost only)", file=sys.stderr)
    print("web-serve: Ctrl-C stops", file=sys.stderr)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
