#!/usr/bin/env python3
"""Splits the translation table in two for the browser build.

    split_translations.py TABLE FIRST CHINESE

FIRST is the table without its Chinese texts, packed into the first download; CHINESE holds
only those (each record's id and its Chinese translations, and the fonts), fetched when a
Chinese language is stored, asked for or chosen, and added to the first (see
QorLocalizationAsset::AddTranslations). Both are written without the indentation. The two
are checked to join back into the table, text for text.
"""

import json
import sys

CHINESE = ("ChineseSimplified", "ChineseTraditional")


def write(path, table):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, separators=(",", ":"))


def joined(first, chinese):
    """The table as the game puts it back together."""
    records = [{"id": r["id"], "translations": dict(r["translations"])} for r in first["records"]]
    by_id = {}
    for r in records:
        by_id.setdefault(r["id"], r)
    for r in chinese["records"]:
        if r["id"] in by_id:
            by_id[r["id"]]["translations"].update(r["translations"])
        else:
            records.append(r)
    return records


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, first_path, chinese_path = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        table = json.load(f)
    first = {"fonts": table["fonts"], "records": []}
    chinese = {"fonts": table["fonts"], "records": []}
    seen = set()
    for record in table["records"]:
        texts = record["translations"]
        first["records"].append({"id": record["id"], "translations": {
            k: v for k, v in texts.items() if k not in CHINESE}})
        away = {k: v for k, v in texts.items() if k in CHINESE}
        # Only the first record of an id is ever read; a later one keeps its texts here.
        if record["id"] in seen:
            first["records"][-1]["translations"] = texts
        elif away:
            chinese["records"].append({"id": record["id"], "translations": away})
        seen.add(record["id"])
    expected = {}
    for r in table["records"]:
        expected.setdefault(r["id"], r["translations"])
    back = {}
    for r in joined(first, chinese):
        back.setdefault(r["id"], r["translations"])
    if back != expected:
        print("split_translations: the two parts do not join back into " + source, file=sys.stderr)
        return 1
    write(first_path, first)
    write(chinese_path, chinese)
    return 0


if __name__ == "__main__":
    sys.exit(main())
