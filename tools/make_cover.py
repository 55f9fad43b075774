#!/usr/bin/env python3
"""Makes the handheld port's cover picture: the title's lettering above a
band of play, at the size of the port's screenshot (640 x 480, the smallest
the PortMaster guide accepts for its pictures), every game pixel a 2 x 2
block. It is made from the committed title picture (kolumo/gfx/title.bmp)
and the port's gameplay screenshot (packaging/port/screenshot.png, a 640 x
480 picture of two cards turned), with ImageMagick's convert.

usage: python3 tools/make_cover.py OUT.jpg
"""

import subprocess
import sys
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parent.parent
TITLE = REPO_ROOT / "kolumo" / "gfx" / "title.bmp"
SCREENSHOT = REPO_ROOT / "packaging" / "port" / "screenshot.png"
SCALE = 2  # the screenshot's scale of the 320 x 240 game
WIDTH, HEIGHT = 320 * SCALE, 240 * SCALE
# The title's lettering and subtitle lie in its top half (game pixels).
TITLE_ROWS = 120
# The screenshot's rows of the board's lower three rows, the two turned cards among them.
PLAY_TOP = 160
PLAY_ROWS = HEIGHT - TITLE_ROWS * SCALE
QUALITY = 92  # high enough that the pixel edges do not ring


def make_cover(out):
    subprocess.run(
        [
            "convert",
            "(",
            str(TITLE),
            "-crop",
            "320x%d+0+0" % TITLE_ROWS,
            "+repage",
            "-filter",
            "point",
            "-resize",
            "%d%%" % (SCALE * 100),
            ")",
            "(",
            str(SCREENSHOT),
            "-crop",
            "%dx%d+0+%d" % (WIDTH, PLAY_ROWS, PLAY_TOP),
            "+repage",
            ")",
            "-append",
            "-strip",
            "-quality",
            str(QUALITY),
            "jpg:" + str(out),
        ],
        check=True,
    )


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: python3 tools/make_cover.py OUT.jpg")
    make_cover(sys.argv[1])
