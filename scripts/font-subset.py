#!/usr/bin/python3
"""The web build's fonts: the game font and the Chinese font cut down to the glyphs the game can show.

The texts are every cell of the translation table (assets/localization/*.tsv, all three languages), every string
of the master data and the house adverts (names the server sends), and printable ASCII (numbers, player numbers,
typed text). Uses Debian's fonttools (python3-fonttools), so run it with /usr/bin/python3.

  font-subset.py --assets DIR --game-font TTF --chinese-font TTC --out DIR   writes DIR/game.ttf and DIR/chinese.ttf
  font-subset.py --assets DIR --check DIR    fails (exit 1) naming every text with a character neither font has
"""
import argparse
import glob
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def table_texts(assets):
    """(where, language, text) for every cell of the translation table."""
    for path in sorted(glob.glob(os.path.join(assets, "localization", "*.tsv"))):
        header = None
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                cells = line.split("\t")
                if header is None:
                    header = cells
                    continue
                for language, cell in zip(header[1:], cells[1:]):
                    text = cell.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")
                    yield f"{os.path.basename(path)}:{number} {cells[0]}", language, text


def master_texts(assets):
    def walk(value, where):
        if isinstance(value, str):
            yield where, "any", value
        elif isinstance(value, list):
            for i, item in enumerate(value):
                yield from walk(item, f"{where}[{i}]")
        elif isinstance(value, dict):
            for key, item in value.items():
                yield from walk(item, f"{where}.{key}")

    for name in ("master.json", "house_ads.json"):
        path = os.path.join(assets, "server", name)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                yield from walk(json.load(f), name)


def all_texts(assets):
    yield from table_texts(assets)
    yield from master_texts(assets)
    yield "ascii", "any", "".join(chr(c) for c in range(0x20, 0x7F))


def shown(text):
    """The characters that need a glyph: line breaks and tabs are layout, not glyphs."""
    return {c for c in text if c not in "\n\t\r"}


def cut(source, number, characters, out):
    options = subset.Options()
    options.font_number = number
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_bounds = True
    options.hinting = False  # the atlas is rasterised by stb_truetype, which ignores hints
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(font)
    subset.save_font(font, out, options)


def check(assets, fonts):
    maps = [set(TTFont(os.path.join(fonts, name)).getBestCmap()) for name in ("game.ttf", "chinese.ttf")]
    covered = maps[0] | maps[1]
    missing = []
    for where, language, text in all_texts(assets):
        lost = sorted(c for c in shown(text) if ord(c) not in covered)
        if lost:
            missing.append(f"{where} ({language}): no glyph for {' '.join(lost)} in {text!r}")
    for line in missing:
        print(line, file=sys.stderr)
    return 1 if missing else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", required=True)
    parser.add_argument("--game-font")
    parser.add_argument("--chinese-font")
    parser.add_argument("--out")
    parser.add_argument("--check")
    args = parser.parse_args()
    if args.check:
        return check(args.assets, args.check)
    characters = set()
    for _, _, text in all_texts(args.assets):
        characters |= shown(text)
    os.makedirs(args.out, exist_ok=True)
    cut(args.game_font, 0, characters, os.path.join(args.out, "game.ttf"))
    cut(args.chinese_font, 0, characters, os.path.join(args.out, "chinese.ttf"))
    return check(args.assets, args.out)


if __name__ == "__main__":
    sys.exit(main())
