#!/usr/bin/env python3
"""Keeps the shipped font to exactly the characters the game's texts use.

Scans the game's sources and data for string literals, adds the characters that
text is built from at run time (printable ASCII for numbers and names, the dashes,
the full-width space of indented type-outs), and writes
content/resources/Fonts/GameFont.otf as a subset of the bold Simplified Chinese
face of a Debian font collection, together with GameFont.chars, the face and the
list it was made from.

  font_subset.py            regenerate when the texts have changed
  font_subset.py --check    exit 1 when the shipped subset is out of date
  font_subset.py --print    print the characters the game uses

Regenerating needs python3-fonttools and fonts-noto-cjk; checking needs
neither, so a fresh clone builds with the committed subset.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS = ["analytics", "app", "content", "data", "engine", "framework", "gameplay", "render", "ui"]
DATA_FILES = ["content/resources/Data/GameData.json"]
FONT_DIR = os.path.join(ROOT, "content", "resources", "Fonts")
FONT = os.path.join(FONT_DIR, "GameFont.otf")
CHARS = os.path.join(FONT_DIR, "GameFont.chars")
SYSTEM_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
# The collection's faces differ in their CJK glyph shapes; the game's texts are
# Simplified Chinese.
FACE_INDEX = 2
FACE_NAME = "Noto Sans CJK SC Bold"
# First line of GameFont.chars: a new face or new subset options remake the font
# even when the texts stay the same.
RECIPE = "%s, face %d of %s, outlines and kerning kept, line box 0.96/0.24 em" % (FACE_NAME, FACE_INDEX,
                                                           os.path.basename(SYSTEM_FONT))

# Text made at run time: numbers, money, names typed in, and the few symbols
# that code puts together.
ALWAYS = [chr(c) for c in range(0x20, 0x7F)] + ["\u2013", "\u2014", "\u3000", "\u2026"]

LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
RAW = re.compile(r'(?:u8|u|U|L)?R"([^(\s]*)\((.*?)\)\1"', re.S)
ESCAPE = re.compile(r'\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]{1,2}|[0-7]{1,3}|.)', re.S)
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "a": "\a",
          "b": "\b", "f": "\f", "v": "\v", "?": "?"}


def strip_comments(code):
    """Removes // and /* */ comments, leaving string literals alone."""
    out, i, n = [], 0, len(code)
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and code[j] != c and code[j] != "\n":
                j += 2 if code[j] == "\\" else 1
            out.append(code[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def decode(body):
    """The text of a literal's body, escapes resolved (byte escapes as UTF-8)."""
    raw = bytearray()
    pos = 0
    for m in ESCAPE.finditer(body):
        raw += body[pos:m.start()].encode("utf-8")
        e = m.group(1)
        if e[0] in "uU":
            raw += chr(int(e[1:], 16)).encode("utf-8")
        elif e[0] == "x":
            raw.append(int(e[1:], 16))
        elif e[0] in "01234567":
            raw.append(int(e, 8) & 0xFF)
        else:
            raw += SIMPLE.get(e, e).encode("utf-8")
        pos = m.end()
    raw += body[pos:].encode("utf-8")
    return raw.decode("utf-8", errors="ignore")


def used_characters():
    chars = set(ALWAYS)
    for folder in SOURCE_DIRS:
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    code = strip_comments(f.read())
                for m in RAW.finditer(code):
                    chars.update(m.group(2))
                for m in LITERAL.finditer(RAW.sub("", code)):
                    chars.update(decode(m.group(1)))
    for path in DATA_FILES:
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            import json
            stack = [json.load(f)]
        while stack:
            v = stack.pop()
            if isinstance(v, dict):
                stack.extend(v.keys())
                stack.extend(v.values())
            elif isinstance(v, list):
                stack.extend(v)
            elif isinstance(v, str):
                chars.update(v)
    return "".join(sorted(c for c in chars if ord(c) >= 0x20 and ord(c) != 0x7F))


def shipped_recipe():
    try:
        with open(CHARS, encoding="utf-8") as f:
            return f.read().rstrip("\n")
    except OSError:
        return None


def recipe(chars):
    return RECIPE + "\n" + chars


def regenerate(chars):
    try:
        from fontTools import subset
    except ImportError:
        return "python3-fonttools is not installed"
    if not os.path.exists(SYSTEM_FONT):
        return SYSTEM_FONT + " is missing (fonts-noto-cjk)"
    options = subset.Options()
    options.font_number = FACE_INDEX
    # Pair kerning only: the text layout reads nothing else of the layout tables.
    options.layout_features = ["kern"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # keep the copyright and licence names
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = True
    # Vertical writing and baseline tables are never used.
    options.drop_tables += ["FFTM", "BASE", "VORG", "vhea", "vmtx"]
    font = subset.load_font(SYSTEM_FONT, options)
    name = font["name"].getDebugName(4)
    if name != FACE_NAME:
        return "face %d of %s is %s, not %s" % (FACE_INDEX, SYSTEM_FONT, name, FACE_NAME)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in chars])
    sub.subset(font)
    # The game's text size is its line height. The face's own line box is 1.45 em
    # and sits low under capitals and Chinese alike; 1.2 em split 0.96 over and
    # 0.24 under the baseline centres both in a one-line box and keeps capitals as
    # tall as the layouts were drawn for.
    em = font["head"].unitsPerEm
    font["hhea"].ascent = round(em * 0.96)
    font["hhea"].descent = -round(em * 0.24)
    font["hhea"].lineGap = 0
    cmap = font.getBestCmap()
    missing = [c for c in chars if ord(c) not in cmap]
    os.makedirs(FONT_DIR, exist_ok=True)
    # The source face's date, so remaking the same subset gives the same bytes.
    font.recalcTimestamp = False
    font.save(FONT)
    with open(CHARS, "w", encoding="utf-8") as f:
        f.write(recipe(chars) + "\n")
    if missing:
        print("font_subset: the font has no glyph for " + " ".join("U+%04X" % ord(c) for c in missing))
    print("font_subset: wrote %s (%d characters, %d bytes)" % (os.path.relpath(FONT, ROOT), len(chars),
                                                             os.path.getsize(FONT)))
    return None


def main(argv):
    chars = used_characters()
    if "--print" in argv:
        print(chars)
        return 0
    current = shipped_recipe() == recipe(chars) and os.path.exists(FONT)
    if "--check" in argv:
        if not current:
            print("font_subset: the shipped font is out of date with the game's texts; "
                  "run tools/font_subset.py and commit content/resources/Fonts", file=sys.stderr)
            return 1
        return 0
    if current:
        return 0
    problem = regenerate(chars)
    if problem:
        print("font_subset: the game's texts changed but the font cannot be regenerated: " + problem,
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
