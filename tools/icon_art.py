"""The desktop icon: a card back and a face-up card from the game's own card
art, on a transparent ground, written as a PNG file; and the same picture as
the window's icon (icon.bmp), its ground the colour of its top-left pixel,
which the game makes transparent.

The PNG holds its pixels in stored (uncompressed) deflate blocks: every zlib
build then writes the same bytes, so the committed icon can be compared with a
fresh one byte for byte.
"""

import struct
import zlib

from canvas import Canvas
from card_art import FRAME_SIZE, PICTURE_KEY, PICTURE_SIZE, PICTURES, TRANSPARENT, make_button, make_picture

ICON_SIZE = 64
BACK_AT = (5, 5)
FACE_AT = (27, 27)  # overlapping the back towards the lower right
FACE_PICTURE = 4  # the gold star
CLEAR = None  # a pixel of the transparent ground

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_RGBA = 6  # colour type: red, green, blue and alpha, 8 bits each
PNG_NO_FILTER = b"\0"
STORED_BLOCK_MAX = 0xFFFF


def put_card(canvas, frames, at, face):
    """One card frame of button.bmp (left: face, right: back), its corners left clear."""
    x0 = 0 if face else FRAME_SIZE
    for y in range(FRAME_SIZE):
        for x in range(FRAME_SIZE):
            colour = frames.get(x0 + x, y)
            if colour != TRANSPARENT:
                canvas.put(at[0] + x, at[1] + y, colour)


def make_icon(ground=CLEAR):
    canvas = Canvas(ICON_SIZE, ICON_SIZE, ground)
    frames = make_button()
    put_card(canvas, frames, BACK_AT, face=False)
    put_card(canvas, frames, FACE_AT, face=True)
    inset = (FRAME_SIZE - PICTURE_SIZE) // 2  # the game centres a picture on its frame
    canvas.blit(make_picture(*PICTURES[FACE_PICTURE]), FACE_AT[0] + inset, FACE_AT[1] + inset, PICTURE_KEY)
    return canvas


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def stored_zlib(data):
    """A zlib stream of stored deflate blocks."""
    out = bytearray(b"\x78\x01")
    for start in range(0, max(len(data), 1), STORED_BLOCK_MAX):
        block = data[start : start + STORED_BLOCK_MAX]
        final = 1 if start + STORED_BLOCK_MAX >= len(data) else 0
        out += struct.pack("<BHH", final, len(block), len(block) ^ 0xFFFF) + block
    out += struct.pack(">I", zlib.adler32(data))
    return bytes(out)


def to_png(canvas):
    rows = bytearray()
    for row in canvas.pixels:
        rows += PNG_NO_FILTER
        for colour in row:
            rows += b"\0\0\0\0" if colour is CLEAR else bytes(colour) + b"\xff"
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, PNG_RGBA, 0, 0, 0)
    return (
        PNG_SIGNATURE
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", stored_zlib(bytes(rows)))
        + png_chunk(b"IEND", b"")
    )


def make_icon_png():
    return to_png(make_icon())


def make_window_icon():
    """The icon for the window, a canvas for a BMP; no card has its ground's colour."""
    return make_icon(PICTURE_KEY)
