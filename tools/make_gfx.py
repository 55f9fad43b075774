#!/usr/bin/env python3
"""Makes every picture the game loads (kolumo/gfx) from code and from the
misc-fixed bitmap fonts of Debian's xfonts-base, and the desktop icon
(packaging/); same bytes on every run. The committed pictures were made from
xfonts-base 1:1.0.5+nmu1 (`dpkg-query -W xfonts-base`).

usage: python3 tools/make_gfx.py [--fonts DIR] [--out DIR] [--icon FILE] [--check]
"""

import argparse
import sys
import tempfile
from pathlib import Path

from canvas import Canvas, mix
from glyph_shape import embolden, strip_problems
from card_art import make_button, make_pictures
from icon_art import make_icon_png, make_window_icon
from pcf_font import PcfError, load_pcf
from scene_art import make_back, make_title

REPO_ROOT = Path(__file__).resolve().parent.parent
DEFAULT_OUT = REPO_ROOT / "kolumo" / "gfx"
DEFAULT_ICON = REPO_ROOT / "packaging" / "org.kolumo.kolumo.png"
FONT_DIR = Path("/usr/share/fonts/X11/misc")  # where xfonts-base puts them
FONT_PACKAGE = "xfonts-base 1:1.0.5+nmu1"  # the glyphs of the committed pictures
SMALL_FONT = "5x8.pcf.gz"
MENU_FONT = "6x12.pcf.gz"
LOGO_FONT = "7x13B.pcf.gz"

FIRST_CODE = 32
GLYPH_COUNT = 96

SMALL_CELL = 8
SMALL_INK_SHIFT = 1  # centres the emboldened 5x8 glyphs' ink in their 8-pixel cells
SMALL_BOLD = True  # thin 5-pixel letters look scattered in 8-pixel cells
SMALL_COLOUR = (240, 242, 236)

MENU_CELL = 7
MENU_INK_SHIFT = 1
# A blank top row: a centred label is drawn one pixel above the area that is
# erased each frame, so ink there would be left behind on the screen.
MENU_TOP_BLANK = 1
YELLOW_TOP, YELLOW_BOTTOM = (255, 238, 124), (238, 176, 34)
WHITE_TOP, WHITE_BOTTOM = (255, 255, 255), (206, 214, 234)

LICENCE_NAME = "LICENSE-fonts.txt"
LICENCE_TEXT = f"""\
Fonts in this directory
=======================

f_yellow.bmp, f_white.bmp and stan_font.bmp hold the glyphs of the X11
misc-fixed fonts 6x12 and 5x8, and the title's lettering in title.bmp is drawn
from the misc-fixed font 7x13B, as packaged by Debian in xfonts-base
(upstream font-misc-misc); they were made from {FONT_PACKAGE}.
Debian's copyright file (/usr/share/doc/xfonts-base/copyright) states for
font-misc-misc:

    font-misc-misc/COPYING:
        "Public domain font.  Share and enjoy."

All other pictures here (title.bmp apart from its lettering, back.bmp,
button.bmp, icon.bmp and 0.bmp to 19.bmp), and the colouring of the font strips, are
the project's own work, drawn by tools/make_gfx.py.
"""


def glyph_ink(font, glyph, cell, height, top, shift):
    """A glyph's ink in its cell, placed on the font's baseline."""
    grid = [[False] * cell for _ in range(height)]
    if glyph is None:
        return grid  # DEL has no glyph: an empty cell
    baseline = top + font.ascent
    for r, row in enumerate(glyph.rows):
        y = baseline - glyph.ascent + r
        for c, ink in enumerate(row):
            x = shift + glyph.left + c
            if ink and top <= y < height and 0 <= x < cell:
                grid[y][x] = True
    return grid


def font_strip(font, cell, height, top, shift, top_colour, bottom_colour, bold=False):
    """96 glyphs side by side in fixed cells, placed on the font's baseline;
    bold strikes ink once more one column to the right wherever that keeps
    the glyph's strokes apart and its holes open."""
    canvas = Canvas(cell * GLYPH_COUNT, height)
    for index in range(GLYPH_COUNT):
        grid = glyph_ink(font, font.glyph(FIRST_CODE + index), cell, height, top, shift)
        if bold:
            grid = embolden(grid)
        for y, row in enumerate(grid):
            colour = mix(top_colour, bottom_colour, (y - top) / max(1, height - top - 1))
            for x, ink in enumerate(row):
                if ink:
                    canvas.put(index * cell + x, y, colour)
    return canvas


def font_strips(font_dir, bold=True):
    """The three font strips, name -> canvas; with bold False, the small strip
    as its source glyphs are, for comparing."""
    small = load_pcf(font_dir / SMALL_FONT)
    menu = load_pcf(font_dir / MENU_FONT)
    menu_height = MENU_TOP_BLANK + menu.ascent + menu.descent
    small_height = small.ascent + small.descent
    return {
        "stan_font.bmp": font_strip(
            small, SMALL_CELL, small_height, 0, SMALL_INK_SHIFT, SMALL_COLOUR, SMALL_COLOUR,
            SMALL_BOLD and bold,
        ),
        "f_yellow.bmp": font_strip(
            menu, MENU_CELL, menu_height, MENU_TOP_BLANK, MENU_INK_SHIFT, YELLOW_TOP, YELLOW_BOTTOM
        ),
        "f_white.bmp": font_strip(
            menu, MENU_CELL, menu_height, MENU_TOP_BLANK, MENU_INK_SHIFT, WHITE_TOP, WHITE_BOTTOM
        ),
    }


STRIP_CELLS = {"stan_font.bmp": SMALL_CELL, "f_yellow.bmp": MENU_CELL, "f_white.bmp": MENU_CELL}
PRINTABLE = range(33, 127)  # the codes with a visible glyph: not the space, not DEL


def glyph_problems(strips, font_dir):
    """What makes a strip less legible than its source font (see glyph_shape)."""
    sources = font_strips(font_dir, bold=False)
    problems = []
    for name, strip in strips.items():
        problems += strip_problems(
            name, strip, sources[name], STRIP_CELLS[name], GLYPH_COUNT, FIRST_CODE, PRINTABLE
        )
    return problems


def build_pictures(font_dir):
    """Every output file, name -> bytes, in a fixed order."""
    logo = load_pcf(font_dir / LOGO_FONT)
    menu = load_pcf(font_dir / MENU_FONT)
    files = {
        "title.bmp": make_title(logo, menu),
        "back.bmp": make_back(),
        "button.bmp": make_button(),
        "icon.bmp": make_window_icon(),
        **font_strips(font_dir),
    }
    for value, picture in enumerate(make_pictures()):
        files[f"{value}.bmp"] = picture
    output = {name: canvas.to_bmp() for name, canvas in files.items()}
    output[LICENCE_NAME] = LICENCE_TEXT.encode("ascii")
    return output


def write_all(out_dir, files):
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, data in files.items():
        (out_dir / name).write_bytes(data)


def first_difference(fresh_dir, committed_dir, names):
    for name in names:
        committed = committed_dir / name
        if not committed.is_file() or committed.read_bytes() != (fresh_dir / name).read_bytes():
            return name
    return None


def check(files, font_dir):
    with tempfile.TemporaryDirectory() as temp:
        fresh = Path(temp)
        write_all(fresh, files)
        name = first_difference(fresh, DEFAULT_OUT, files)
    if name is not None:
        print(
            f"make_gfx: {DEFAULT_OUT / name} differs from a fresh generation"
            f" (the committed pictures were made from the fonts of {FONT_PACKAGE})",
            file=sys.stderr,
        )
        return 1
    committed = {name: Canvas.from_bmp((DEFAULT_OUT / name).read_bytes()) for name in STRIP_CELLS}
    for problem in glyph_problems(committed, font_dir):
        print(f"make_gfx: {DEFAULT_OUT}/{problem}", file=sys.stderr)
        return 1
    return 0


def check_icon(icon):
    if not DEFAULT_ICON.is_file() or DEFAULT_ICON.read_bytes() != icon:
        print(f"make_gfx: {DEFAULT_ICON} differs from a fresh generation", file=sys.stderr)
        return 1
    return 0


def main(argv):
    parser = argparse.ArgumentParser(
        description="Make the game's pictures and font strips.",
        epilog=f"The committed pictures were made from the fonts of {FONT_PACKAGE}.",
    )
    parser.add_argument(
        "--fonts", type=Path, default=FONT_DIR, help="folder of the misc-fixed PCF fonts (default: %(default)s)"
    )
    parser.add_argument("--out", type=Path, default=DEFAULT_OUT, help="output directory")
    parser.add_argument("--icon", type=Path, default=DEFAULT_ICON, help="output file of the desktop icon")
    parser.add_argument(
        "--check", action="store_true", help="compare a fresh run with kolumo/gfx and the committed icon"
    )
    args = parser.parse_args(argv)
    try:
        files = build_pictures(args.fonts)
    except (OSError, PcfError) as error:
        print(f"make_gfx: cannot read the fonts: {error}", file=sys.stderr)
        return 1
    icon = make_icon_png()
    if args.check:
        return check(files, args.fonts) or check_icon(icon)
    write_all(args.out, files)
    args.icon.parent.mkdir(parents=True, exist_ok=True)
    args.icon.write_bytes(icon)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
