"""An RGB pixel canvas with the few drawing helpers the pictures need, and a
writer for uncompressed 24-bit Windows BMP files that SDL_LoadBMP reads.
"""

import struct

BMP_FILE_HEADER_SIZE = 14
BMP_INFO_HEADER_SIZE = 40
BMP_PIXELS_PER_METRE = 2835  # 72 dpi; fixed so the files never vary


def clamp_channel(value):
    return max(0, min(255, int(value)))


def shade(colour, factor):
    """Scale a colour's brightness; factors above 1 lighten towards white."""
    if factor <= 1.0:
        return tuple(clamp_channel(c * factor) for c in colour)
    return tuple(clamp_channel(c + (255 - c) * (factor - 1.0)) for c in colour)


def mix(a, b, t):
    """Blend from colour a (t = 0) to colour b (t = 1)."""
    return tuple(clamp_channel(round(x + (y - x) * t)) for x, y in zip(a, b))


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.pixels[y][x]

    def put(self, x, y, colour):
        if self.inside(x, y):
            self.pixels[y][x] = colour

    def fill_rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def blit(self, other, x, y, key=None):
        """Copy another canvas in, skipping pixels of colour `key`."""
        for yy in range(other.height):
            for xx in range(other.width):
                colour = other.pixels[yy][xx]
                if colour != key:
                    self.put(x + xx, y + yy, colour)

    @staticmethod
    def from_bmp(data):
        """A canvas of a 24-bit uncompressed BMP, as to_bmp writes them."""
        offset = struct.unpack_from("<I", data, 10)[0]
        width, height = struct.unpack_from("<ii", data, 18)
        if struct.unpack_from("<H", data, 28)[0] != 24:
            raise ValueError("not a 24-bit BMP")
        stride = (width * 3 + 3) // 4 * 4
        canvas = Canvas(width, abs(height))
        for j in range(abs(height)):
            row = data[offset + j * stride : offset + j * stride + width * 3]
            y = abs(height) - 1 - j if height > 0 else j
            canvas.pixels[y] = [(row[3 * i + 2], row[3 * i + 1], row[3 * i]) for i in range(width)]
        return canvas

    def to_bmp(self):
        stride = (self.width * 3 + 3) // 4 * 4
        padding = b"\0" * (stride - self.width * 3)
        rows = []
        for row in reversed(self.pixels):  # BMP rows run bottom-up
            rows.append(b"".join(bytes((b, g, r)) for r, g, b in row) + padding)
        image = b"".join(rows)
        offset = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE
        file_header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
        info_header = struct.pack(
            "<IiiHHIIiiII",
            BMP_INFO_HEADER_SIZE,
            self.width,
            self.height,
            1,  # colour planes
            24,  # bits per pixel
            0,  # BI_RGB: uncompressed
            len(image),
            BMP_PIXELS_PER_METRE,
            BMP_PIXELS_PER_METRE,
            0,
            0,
        )
        return file_header + info_header + image


def mask_edges(mask):
    """Cells of a boolean mask that lie inside it but touch its outside (4-neighbours)."""
    height, width = len(mask), len(mask[0])

    def filled(x, y):
        return 0 <= x < width and 0 <= y < height and mask[y][x]

    return [
        [
            mask[y][x]
            and not (
                filled(x - 1, y) and filled(x + 1, y) and filled(x, y - 1) and filled(x, y + 1)
            )
            for x in range(width)
        ]
        for y in range(height)
    ]


def point_in_polygon(px, py, points):
    """Even-odd rule test of a point against a closed polygon."""
    inside = False
    count = len(points)
    for i in range(count):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % count]
        if (y1 > py) != (y2 > py):
            cross_x = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < cross_x:
                inside = not inside
    return inside


class Lcg:
    """Small seeded generator, so textures come out the same on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 16

    def spread(self, amount):
        """An integer from -amount to amount."""
        return self.next() % (2 * amount + 1) - amount
