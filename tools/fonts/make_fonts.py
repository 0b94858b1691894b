#!/usr/bin/env python3
"""Writes the game's two font sheets, assets/fonts/unicode.png (480x384) and
assets/fonts/cp437.png (96x128), from the public-domain misc-fixed fonts 5x8 and 5x7
(BDF text beside this file) and the hand-made glyphs of extra_glyphs.txt.

Python 3, standard library only; not part of the build. Run from anywhere:

    python3 tools/fonts/make_fonts.py            # writes both sheets
    python3 tools/fonts/make_fonts.py --check    # only reports what is missing

A glyph comes from 5x8 first (the few in FROM_5X7 the other way round), then from 5x7, then is composed of a base letter and a mark,
and last from extra_glyphs.txt; the few letters in OVER_FONTS come from extra_glyphs.txt whatever the
fonts hold. Every glyph sits in the left five columns of its 6x8 cell on
the fonts' common baseline (row 6 is the last row above it). The tool writes nothing while a
cell that the game expects inked is empty.
"""

import os
import struct
import sys
import unicodedata
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT_DIR = os.path.join(ROOT, "assets", "fonts")

UNICODE_INK = (37, 53, 66, 255)
CP437_INK = (172, 172, 145, 255)
ASCENT = 7  # rows above the baseline in a 6x8 cell

# Code points whose cells must carry ink.
INKED_RANGES = [
    (0x0021, 0x007F), (0x00A1, 0x00AC), (0x00AE, 0x02FF), (0x0370, 0x046F),
    (0x06F0, 0x06F7), (0x2010, 0x2029), (0x2030, 0x205D), (0x2070, 0x208E),
    (0x2090, 0x209C), (0x20A0, 0x20BF), (0x20D0, 0x20F0), (0x2100, 0x214F),
    (0x2200, 0x22FF), (0x2500, 0x25FF),
]
# Cells that keep whatever the two fonts hold, and nothing else.
OPTIONAL_RANGES = [(0x0500, 0x05FF)]

# Glyphs taken from 5x7 although 5x8 has them: 5x8's full stop is a three-row diamond reaching
# under the baseline, which reads as a small plus at the game's sizes; 5x7's is a square dot on
# the baseline, the same dot as the colon's.
FROM_5X7 = {0x002E}

# Letters that both fonts draw as another letter, replaced by their drawings in extra_glyphs.txt:
# the comma below T and t hooks off the stem's end like a J, Cyrillic Yo lacks its dots, small
# theta is the capital's drawing, and capital U with double acute or ring is the small letter's.
OVER_FONTS = {0x0162, 0x0163, 0x021A, 0x021B, 0x0401, 0x03B8, 0x0170, 0x016E}

# Code page 437, cells 1-31 and 127; 128-255 come from Python's codec.
CP437_LOW = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_table():
    table = [None] * 256
    for n, ch in enumerate(CP437_LOW, start=1):
        table[n] = ord(ch)
    for n in range(32, 127):
        table[n] = n
    table[127] = 0x2302
    for n, ch in enumerate(bytes(range(128, 256)).decode("cp437"), start=128):
        table[n] = ord(ch)
    # The game keeps o-grave before o-diaeresis.
    table[148], table[149] = table[149], table[148]
    return table


# ---- glyphs: 8 rows of 5 bits, bit 4 = leftmost column ------------------------------------

def parse_bdf(path):
    glyphs = {}
    code = None
    bbx = None
    bits = None
    with open(path, encoding="latin-1") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            key = parts[0]
            if key == "ENCODING":
                code = int(parts[1])
            elif key == "BBX":
                bbx = [int(p) for p in parts[1:5]]
            elif key == "BITMAP":
                bits = []
            elif key == "ENDCHAR":
                if code is not None and code >= 0:
                    glyphs[code] = place_bdf(bbx, bits)
                code, bbx, bits = None, None, None
            elif bits is not None:
                bits.append(int(parts[0], 16))
    return glyphs


def place_bdf(bbx, bits):
    width, height, xoff, yoff = bbx
    top = ASCENT - (yoff + height)
    rows = [0] * 8
    for i, byte in enumerate(bits):
        r = top + i
        if 0 <= r < 8:
            # BDF rows are left-aligned in whole bytes; keep the five leftmost columns.
            rows[r] = ((byte << max(xoff, 0)) >> 3) & 0x1F
    return rows


def has_ink(rows):
    return any(rows)


def ink_rows(rows):
    used = [i for i, r in enumerate(rows) if r]
    return (used[0], used[-1]) if used else (None, None)


def ink_cols(rows):
    mask = 0
    for r in rows:
        mask |= r
    cols = [c for c in range(5) if mask & (0x10 >> c)]
    return (cols[0], cols[-1]) if cols else (None, None)


def mirror(rows):
    lo, hi = ink_cols(rows)
    if lo is None:
        return rows[:]
    out = []
    for r in rows:
        v = 0
        for c in range(lo, hi + 1):
            if r & (0x10 >> c):
                v |= 0x10 >> (lo + hi - c)
        out.append(v)
    return out


def flip(rows):
    top, bottom = ink_rows(rows)
    if top is None:
        return rows[:]
    out = rows[:]
    for i in range(top, bottom + 1):
        out[i] = rows[top + bottom - i]
    return out


def shift(rows, dy, dx=0):
    out = [0] * 8
    for i, r in enumerate(rows):
        j = i + dy
        if 0 <= j < 8:
            out[j] = ((r >> dx) if dx >= 0 else (r << -dx)) & 0x1F
    return out


def overlay(*glyphs):
    out = [0] * 8
    for rows in glyphs:
        out = [a | b for a, b in zip(out, rows)]
    return out


SLASH = [0b00000, 0b00010, 0b00010, 0b00100, 0b00100, 0b01000, 0b01000, 0b00000]
BOX = [0b11110, 0b10010, 0b10010, 0b10010, 0b10010, 0b10010, 0b11110, 0b00000]


# ---- composition of a base letter and a mark ----------------------------------------------

# One-row marks over the letter and one-row marks under it, in the font's own style.
MARKS_ABOVE = {0x0300: 0b01000, 0x0301: 0b00100, 0x0304: 0b11110, 0x0307: 0b00100}
MARKS_BELOW = {0x0327: 0b00100}


def squash(rows):
    """Frees the row above a capital by dropping one of two equal neighbouring rows."""
    top, bottom = ink_rows(rows)
    for i in range(top, bottom):
        if rows[i] == rows[i + 1]:
            return [0] + rows[:i] + rows[i + 1:]
    return None


def compose(code, lookup):
    decomposition = unicodedata.decomposition(chr(code))
    if not decomposition or decomposition.startswith("<"):
        return None
    parts = [int(p, 16) for p in decomposition.split()]
    base = lookup(parts[0])
    if base is None:
        return None
    if len(parts) == 1:
        return base[:]
    mark = parts[1]
    if mark == 0x0338:
        return overlay(base, SLASH)
    top, bottom = ink_rows(base)
    if mark in MARKS_ABOVE:
        rows = base[:]
        if top < 2:
            rows = squash(base)
            if rows is None:
                return None
            top, _ = ink_rows(rows)
            if top < 2:
                return None
        rows[top - 2] = MARKS_ABOVE[mark]
        return rows
    if mark in MARKS_BELOW:
        if bottom >= 7:
            return None
        rows = base[:]
        rows[7] = MARKS_BELOW[mark]
        return rows
    return None


# ---- the hand-made glyph file -------------------------------------------------------------

def read_extra(path, lookup):
    """Lines from `;` on are comments. Entries: `XXXX` followed by eight rows of five `#`/`.`, or `XXXX op args`:
    `XXXX = r0 .. r7` (the eight rows on one line), copy S, mirror S, flip S, turn S,
    shift S dy [dx], slash S, over S T.., bar S row bits, box (an empty square for code points
    that Unicode leaves unassigned)."""
    entries = {}
    lines = [l.rstrip("\n") for l in open(path, encoding="utf-8")]
    i = 0

    def source(text):
        code = int(text, 16)
        if code in entries:
            return entries[code]
        got = lookup(code)
        if got is None:
            raise SystemExit(f"extra_glyphs.txt line {i}: no glyph for {text}")
        return got

    while i < len(lines):
        line = lines[i].split(";", 1)[0].strip()
        i += 1
        if not line:
            continue
        parts = line.split()
        code = int(parts[0], 16)
        if code in entries:
            raise SystemExit(f"extra_glyphs.txt line {i}: {parts[0]} given twice")
        if len(parts) == 1:
            rows = []
            for k in range(8):
                row = lines[i + k].strip()
                if len(row) != 5 or set(row) - set("#."):
                    raise SystemExit(f"extra_glyphs.txt line {i + k + 1}: want five of # and .")
                rows.append(int(row.replace("#", "1").replace(".", "0"), 2))
            i += 8
        else:
            op, args = parts[1], parts[2:]
            if op == "=":
                if len(args) != 8 or any(len(a) != 5 or set(a) - set("#.") for a in args):
                    raise SystemExit(f"extra_glyphs.txt line {i}: want eight rows of five # and .")
                rows = [int(a.replace("#", "1").replace(".", "0"), 2) for a in args]
            elif op == "copy":
                rows = source(args[0])[:]
            elif op == "mirror":
                rows = mirror(source(args[0]))
            elif op == "flip":
                rows = flip(source(args[0]))
            elif op == "turn":
                rows = mirror(flip(source(args[0])))
            elif op == "shift":
                rows = shift(source(args[0]), int(args[1]), int(args[2]) if len(args) > 2 else 0)
            elif op == "slash":
                rows = overlay(source(args[0]), SLASH)
            elif op == "over":
                rows = overlay(*[source(a) for a in args])
            elif op == "bar":
                rows = source(args[0])[:]
                rows[int(args[1])] |= int(args[2].replace("#", "1").replace(".", "0"), 2)
            elif op == "box":
                rows = BOX[:]
            else:
                raise SystemExit(f"extra_glyphs.txt line {i}: unknown operation {op}")
        entries[code] = rows
    return entries


# ---- the sheets ---------------------------------------------------------------------------

def band_cell(code):
    """(column, row) of a code point's cell on the unicode sheet, or None."""
    if code <= 0x02FF:
        band, e = 0, code
    elif 0x0310 <= code <= 0x05FF:
        band, e = 1, code - 0x0310
    elif 0x0600 <= code <= 0x06FF:
        band, e = 2, code - 0x0600
    elif 0x2000 <= code <= 0x21FF:
        band, e = 2, code - 0x1F00
    elif 0x2200 <= code <= 0x24FF:
        band, e = 3, code - 0x2200
    elif 0x2500 <= code <= 0x27FF:
        band, e = 4, code - 0x2500
    else:
        return None
    return (16 * band + e % 16, e // 16)


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


def paint(pixels, width, x, y, rows, ink):
    for r, bits in enumerate(rows):
        for c in range(5):
            if bits & (0x10 >> c):
                o = ((y + r) * width + x + c) * 4
                pixels[o:o + 4] = ink


def main():
    check_only = "--check" in sys.argv[1:]
    font8 = parse_bdf(os.path.join(HERE, "5x8.bdf"))
    font7 = parse_bdf(os.path.join(HERE, "5x7.bdf"))

    def from_fonts(code):
        for font in ((font7, font8) if code in FROM_5X7 else (font8, font7)):
            if code in font and has_ink(font[code]):
                return font[code]
        return None

    extra = read_extra(os.path.join(HERE, "extra_glyphs.txt"), from_fonts)

    def glyph(code):
        if code in OVER_FONTS:
            return extra[code]
        return from_fonts(code) or compose(code, glyph) or extra.get(code)

    must = [c for lo, hi in INKED_RANGES for c in range(lo, hi + 1)]
    optional = [c for lo, hi in OPTIONAL_RANGES for c in range(lo, hi + 1)]
    missing = [c for c in must if not (glyph(c) and has_ink(glyph(c)))]
    counts = {"5x8": 0, "5x7": 0, "composed": 0, "hand-made": 0}
    for c in must:
        if c in OVER_FONTS:
            counts["hand-made"] += 1
        elif from_fonts(c) is not None:
            counts["5x8" if c in font8 and has_ink(font8[c]) and c not in FROM_5X7 else "5x7"] += 1
        elif compose(c, glyph) is not None:
            counts["composed"] += 1
        elif c in extra:
            counts["hand-made"] += 1
    print("must-have cells:", len(must), counts)
    if missing:
        print(f"{len(missing)} must-have cells are empty:")
        print(" ".join(f"{c:04X}" for c in missing))
        return 1
    unused = sorted(c for c in extra
                    if c not in must or (c not in OVER_FONTS and (from_fonts(c) or compose(c, glyph))))
    if unused:
        print("extra_glyphs.txt entries not used:", " ".join(f"{c:04X}" for c in unused))

    table = cp437_table()
    code_page = []
    for n in range(256):
        code = table[n]
        rows = None
        if code is not None and n not in (0, 32, 255):
            rows = from_fonts(code) if code in FROM_5X7 else font8.get(code)
        if n not in (0, 32, 255) and not (rows and has_ink(rows)):
            print(f"code page cell {n} (U+{code:04X}) has no glyph in 5x8")
            return 1
        code_page.append(rows)
    if check_only:
        return 0

    width, height = 480, 384
    pixels = bytearray(width * height * 4)
    for code in must + optional:
        rows = glyph(code) if code in must else from_fonts(code)
        if rows is None:
            continue
        col, row = band_cell(code)
        paint(pixels, width, col * 6, row * 8, rows, UNICODE_INK)
    os.makedirs(OUT_DIR, exist_ok=True)
    write_png(os.path.join(OUT_DIR, "unicode.png"), width, height, pixels)

    width, height = 96, 128
    pixels = bytearray(width * height * 4)
    for n, rows in enumerate(code_page):
        if rows:
            paint(pixels, width, (n % 16) * 6, (n // 16) * 8, rows, CP437_INK)
    write_png(os.path.join(OUT_DIR, "cp437.png"), width, height, pixels)
    print("wrote", os.path.relpath(OUT_DIR, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
