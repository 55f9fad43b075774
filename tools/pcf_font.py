"""Reader for X11 PCF bitmap fonts (as shipped gzip-compressed by xfonts-base).

Only what the picture generator needs: per-glyph metrics, the glyph bitmaps
as rows of booleans, the code-to-glyph map and the font's ascent/descent.
"""

import gzip
import struct

PCF_MAGIC = b"\x01fcp"

PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_GLYPH_PAD_MASK = 3
PCF_BYTE_MASK = 1 << 2  # set: most significant byte first
PCF_BIT_MASK = 1 << 3  # set: most significant bit first
PCF_SCAN_UNIT_MASK = 3 << 4
PCF_COMPRESSED_METRICS = 0x100

NO_GLYPH = 0xFFFF


class PcfError(Exception):
    pass


class Glyph:
    """One glyph: metrics relative to the baseline and its ink rows."""

    def __init__(self, left, right, advance, ascent, descent, rows):
        self.left = left  # left side bearing
        self.right = right  # right side bearing
        self.advance = advance
        self.ascent = ascent
        self.descent = descent
        self.rows = rows  # list of lists of bools, (ascent + descent) x (right - left)

    @property
    def width(self):
        return self.right - self.left


class PcfFont:
    def __init__(self, glyphs, encoding, ascent, descent):
        self.glyphs = glyphs
        self.encoding = encoding  # dict: character code -> glyph index
        self.ascent = ascent
        self.descent = descent

    def glyph(self, code):
        index = self.encoding.get(code)
        return None if index is None else self.glyphs[index]


class _Table:
    """A table's bytes with the byte order its format word names."""

    def __init__(self, data, offset, size):
        self.data = data[offset : offset + size]
        if len(self.data) < 4:
            raise PcfError("truncated table")
        (self.format,) = struct.unpack_from("<I", self.data, 0)
        self.endian = ">" if self.format & PCF_BYTE_MASK else "<"

    def unpack(self, fmt, pos):
        return struct.unpack_from(self.endian + fmt, self.data, pos)


def _read_toc(data):
    if data[:4] != PCF_MAGIC:
        raise PcfError("not a PCF font")
    (count,) = struct.unpack_from("<I", data, 4)
    tables = {}
    for i in range(count):
        kind, _fmt, size, offset = struct.unpack_from("<IIII", data, 8 + 16 * i)
        tables[kind] = _Table(data, offset, size)
    return tables


def _read_metrics(table):
    if table.format & PCF_COMPRESSED_METRICS:
        (count,) = table.unpack("H", 4)
        metrics = []
        for i in range(count):
            raw = table.data[6 + 5 * i : 11 + 5 * i]
            metrics.append(tuple(b - 0x80 for b in raw))
        return metrics
    (count,) = table.unpack("I", 4)
    return [table.unpack("hhhhh", 8 + 12 * i) for i in range(count)]


def _reverse_bits(byte):
    return int(f"{byte:08b}"[::-1], 2)


def _normalise_bitmap_bytes(table, raw):
    """Turn the bitmap data into most-significant-bit-first bytes in reading order."""
    msb_bits = bool(table.format & PCF_BIT_MASK)
    msb_bytes = bool(table.format & PCF_BYTE_MASK)
    unit = 1 << ((table.format & PCF_SCAN_UNIT_MASK) >> 4)
    data = bytearray(raw)
    if msb_bits != msb_bytes and unit > 1:
        for start in range(0, len(data) - unit + 1, unit):
            data[start : start + unit] = data[start : start + unit][::-1]
    if not msb_bits:
        data = bytearray(_reverse_bits(b) for b in data)
    return data


def _read_bitmaps(table, metrics):
    (count,) = table.unpack("I", 4)
    if count != len(metrics):
        raise PcfError("bitmap and metrics counts differ")
    offsets = table.unpack(f"{count}I", 8)
    sizes = table.unpack("4I", 8 + 4 * count)
    pad_index = table.format & PCF_GLYPH_PAD_MASK
    start = 8 + 4 * count + 16
    data = _normalise_bitmap_bytes(table, table.data[start : start + sizes[pad_index]])
    pad = 1 << pad_index
    glyphs = []
    for (left, right, advance, ascent, descent), offset in zip(metrics, offsets):
        width = right - left
        stride = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for r in range(ascent + descent):
            row_start = offset + r * stride
            rows.append([bool(data[row_start + x // 8] & (0x80 >> (x % 8))) for x in range(width)])
        glyphs.append(Glyph(left, right, advance, ascent, descent, rows))
    return glyphs


def _read_encoding(table):
    min2, max2, min1, max1, _default = table.unpack("hhhhh", 4)
    cols = max2 - min2 + 1
    count = cols * (max1 - min1 + 1)
    indices = table.unpack(f"{count}H", 14)
    encoding = {}
    for i, index in enumerate(indices):
        if index == NO_GLYPH:
            continue
        byte1, byte2 = min1 + i // cols, min2 + i % cols
        encoding[(byte1 << 8) | byte2] = index
    return encoding


def _read_ascent(tables):
    table = tables.get(PCF_BDF_ACCELERATORS) or tables.get(PCF_ACCELERATORS)
    if table is None:
        raise PcfError("no accelerator table")
    return table.unpack("ii", 12)


def load_pcf(path):
    """Read a PCF font, gzip-compressed or plain."""
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    tables = _read_toc(data)
    for needed in (PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS):
        if needed not in tables:
            raise PcfError(f"missing table {needed}")
    metrics = _read_metrics(tables[PCF_METRICS])
    glyphs = _read_bitmaps(tables[PCF_BITMAPS], metrics)
    encoding = _read_encoding(tables[PCF_BDF_ENCODINGS])
    ascent, descent = _read_ascent(tables)
    return PcfFont(glyphs, encoding, ascent, descent)
