#!/usr/bin/env python3
"""Cuts the two fonts down to the characters the game can show, for the web download.

The game's texts all come from the translation table and from string literals in the
sources, so every character outside ASCII that appears in those files is kept, plus ASCII,
Latin-1 and the common punctuation blocks (numbers and names are built at run time from
those). Hinting is dropped: the renderer rasterises without it.

Usage: subset_fonts.py PYFTSUBSET LATIN_FONT CJK_FONT OUT_DIR TEXT_FILE...
Writes OUT_DIR/latin.ttf and OUT_DIR/cjk.ttf with PYFTSUBSET (Debian's fonttools).
"""

import os
import subprocess
import sys

LATIN_RANGES = "U+0020-007E,U+00A0-024F,U+2000-206F,U+20A0-20BF,U+2190-21FF,U+25A0-27BF"
CJK_RANGES = "U+0020-007E,U+3000-303F,U+FF01-FF5E"


def characters(paths):
    found = set()
    for path in paths:
        with open(path, encoding="utf-8", errors="ignore") as f:
            found.update(c for c in f.read() if ord(c) > 127)
    return "".join(sorted(found))


def subset(tool, source, target, ranges, text_file):
    subprocess.run([tool, source, "--font-number=0", "--unicodes=" + ranges,
                    "--text-file=" + text_file, "--no-hinting", "--layout-features=",
                    "--output-file=" + target], check=True)


def main():
    if len(sys.argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    tool, latin, cjk, out = sys.argv[1:5]
    os.makedirs(out, exist_ok=True)
    text_file = os.path.join(out, "characters.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(characters(sys.argv[5:]))
    subset(tool, latin, os.path.join(out, "latin.ttf"), LATIN_RANGES, text_file)
    subset(tool, cjk, os.path.join(out, "cjk.ttf"), CJK_RANGES, text_file)
    return 0


if __name__ == "__main__":
    sys.exit(main())
