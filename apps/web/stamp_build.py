#!/usr/bin/env python3
"""Seals a web build: names it by its content and writes its offline worker.

    stamp_build.py BIN_DIR SERVICE_WORKER_TEMPLATE

The build's name is a hash of every file the page uses. It replaces BUILD in the page
(zindle.html, where it versions every file it fetches: zindle.js?v=NAME, ...) and fills the
service worker template into BIN_DIR/zindle-sw.js with the name and the lists of files to
keep; both lose their comments on the way. Running it again on a stamped page gives the
same name.
"""

import hashlib
import json
import os
import re
import sys

# Fetched under ?v=NAME.
VERSIONED = ["zindle.js", "zindle.wasm", "zindle.data"]
# Fetched under their plain names at install (the manifest names its icons plainly).
PLAIN = ["zindle.html", "zindle.webmanifest", "favicon.ico"]
# Kept once asked for: the Chinese font and texts (only for Chinese), and the larger icons,
# which the browser fetches itself when it installs the game.
ON_USE = ["zindle-cjk.ttf?v=", "zindle-zh.json?v=", "apple-touch-icon.png", "icon-192.png", "icon-512.png",
          "icon-maskable-512.png"]

def shrink(text):
    """The notes for readers of the sources go: comment lines, HTML and CSS comments, and
    the indentation (the page and the worker ship without them)."""
    text = re.sub(r"<!--.*?-->\n?", "", text, flags=re.S)
    text = re.sub(r"/\*.*?\*/\n?", "", text, flags=re.S)
    lines = [line.strip() for line in text.split("\n")]
    return "\n".join(line for line in lines if line and not line.startswith("//")) + "\n"


TOKEN = re.compile(r"\?v=(BUILD|[0-9a-f]{16})")
NAME = re.compile(r'var build = "(BUILD|[0-9a-f]{16})"')


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder, template = sys.argv[1:3]
    page_path = os.path.join(folder, "zindle.html")
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    # Back to the unstamped form, so that the name depends on the content only.
    page = TOKEN.sub("?v=BUILD", page)
    page = NAME.sub('var build = "BUILD"', page)
    page = page.replace('src="zindle.js"', 'src="zindle.js?v=BUILD"')
    page = shrink(page)

    digest = hashlib.sha256()
    with open(template, "rb") as f:
        digest.update(f.read())
    digest.update(page.encode("utf-8"))
    for name in VERSIONED + PLAIN[1:] + [n.replace("?v=", "") for n in ON_USE]:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            print(f"stamp_build: {path} is missing", file=sys.stderr)
            return 1
        with open(path, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    build = digest.hexdigest()[:16]

    page = page.replace("?v=BUILD", "?v=" + build).replace('var build = "BUILD"',
                                                           'var build = "' + build + '"')
    with open(page_path, "w", encoding="utf-8") as f:
        f.write(page)

    with open(template, encoding="utf-8") as f:
        worker = f.read()
    core = PLAIN + [name + "?v=" + build for name in VERSIONED]
    on_use = [name + build if name.endswith("?v=") else name for name in ON_USE]
    worker = (shrink(worker).replace("@BUILD@", build).replace("@CORE@", json.dumps(core))
              .replace("@ON_USE@", json.dumps(on_use)))
    with open(os.path.join(folder, "zindle-sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    print(f"stamp_build: build {build}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
