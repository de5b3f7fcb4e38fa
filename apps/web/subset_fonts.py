#!/usr/bin/env python3
"""Cuts the fonts down to the characters the game shows, for the web download.

The game's texts all come from the translation table and from string literals in the
sources (numbers, times and counts are built at run time from ASCII). Three files come out:

  latin.ttf  printable ASCII and every other character outside the Chinese blocks that the
             table or the sources hold; part of the first download
  names.ttf  the few Chinese characters an English player sees (the language list names the
             two Chinese languages in their own script); part of the first download
  cjk.ttf    every Chinese character of the table and the sources, with the Chinese
             punctuation blocks; fetched only when a Chinese language is on

Hinting, layout, maths and vertical-metrics tables and the names are dropped: the renderer
rasterises from the outlines, the character map and the horizontal metrics alone.

Usage: subset_fonts.py PYFTSUBSET LATIN_FONT CJK_FONT OUT_DIR TRANSLATIONS TEXT_FILE...
"""

import json
import os
import subprocess
import sys

ASCII = "U+0020-007E,U+00A0"
CJK_RANGES = "U+0020-007E,U+3000-303F,U+FF01-FF5E"
DROPPED = "MATH,GSUB,GPOS,GDEF,gasp,vhea,vmtx"


def is_chinese(c):
    return ord(c) >= 0x2E80


def characters(paths):
    found = set()
    for path in paths:
        with open(path, encoding="utf-8", errors="ignore") as f:
            found.update(c for c in f.read() if ord(c) > 127 and c.isprintable())
    return found


def english_texts(translations):
    with open(translations, encoding="utf-8") as f:
        table = json.load(f)
    for record in table.get("records", []):
        text = record.get("translations", {}).get("English")
        if isinstance(text, str):
            yield text


def subset(tool, source, target, ranges, text):
    text_file = target + ".txt"
    with open(text_file, "w", encoding="utf-8") as f:
        f.write("".join(sorted(text)))
    command = [tool, source, "--font-number=0", "--text-file=" + text_file, "--no-hinting",
               "--layout-features=", "--drop-tables+=" + DROPPED, "--name-IDs=",
               "--output-file=" + target]
    if ranges:
        command.append("--unicodes=" + ranges)
    subprocess.run(command, check=True)


def main():
    if len(sys.argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    tool, latin, cjk, out, translations = sys.argv[1:6]
    os.makedirs(out, exist_ok=True)
    found = characters([translations] + sys.argv[6:])
    subset(tool, latin, os.path.join(out, "latin.ttf"), ASCII,
           {c for c in found if not is_chinese(c)})
    names = {c for text in english_texts(translations) for c in text if is_chinese(c)}
    # At least one character, so the file is a font even if no name needs it.
    subset(tool, cjk, os.path.join(out, "names.ttf"), None, names or {"中"})
    subset(tool, cjk, os.path.join(out, "cjk.ttf"), CJK_RANGES, {c for c in found if is_chinese(c)})
    return 0


if __name__ == "__main__":
    sys.exit(main())
