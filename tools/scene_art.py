"""The two full-screen pictures: the title (background of every menu) and the
backdrop behind the board.

Both keep the areas where text goes dark and calm: the title's menu column and
its bottom rows of small print, the board's cells and score panel corners.
"""

from canvas import Canvas, Lcg, mask_edges, mix, shade
from card_art import PICTURE_KEY, PICTURES, make_picture

SCREEN_W = 320
SCREEN_H = 240

# the small print (8 pixels high, its bottom 2 pixels above the edge) and a margin
SMALL_PRINT_ROWS = 10
SMALL_PRINT_COLOUR = (10, 11, 26)

TITLE_TOP = (34, 30, 78)
TITLE_MIDDLE = (16, 18, 44)
TITLE_BOTTOM = (12, 13, 32)
TITLE_MIDDLE_AT = 0.4  # where the gradient reaches its middle colour, as a share of the height
GLOW = (78, 64, 140)  # soft light behind the lettering
GLOW_CENTRE = (160, 44)
GLOW_RADII = (190, 70)
GLOW_STRENGTH = 0.45
LOGO_TOP = 5
LOGO_LIGHT = (255, 236, 128)
LOGO_DARK = (232, 124, 28)
LOGO_HIGHLIGHT = (255, 250, 214)
LOGO_LOWLIGHT = (176, 76, 20)
LOGO_OUTLINE = (58, 22, 12)
LOGO_SHADOW = (6, 6, 18)
LOGO_SHADOW_OFFSET = 4
SUBTITLE = "a game of pairs"
SUBTITLE_COLOUR = (128, 150, 214)
SUBTITLE_Y = 77

# a row of the cards' own symbols, dimmed, between the menu and the small print
ORNAMENT_SIZE = 13
ORNAMENT_Y = 214
ORNAMENT_STEP = 24
ORNAMENT_DIM = 0.62  # how far each symbol is blended into the background

FELT = (24, 74, 58)
FELT_GRAIN = 3
FELT_VIGNETTE = 0.32


# --- pixel-art scaling ---------------------------------------------------


def scale2x(mask):
    height, width = len(mask), len(mask[0])

    def at(x, y):
        return mask[min(max(y, 0), height - 1)][min(max(x, 0), width - 1)]

    out = [[False] * (2 * width) for _ in range(2 * height)]
    for y in range(height):
        for x in range(width):
            e, b, d, f, h = at(x, y), at(x, y - 1), at(x - 1, y), at(x + 1, y), at(x, y + 1)
            corners = (e, e, e, e)
            if b != h and d != f:
                corners = (d if d == b else e, f if b == f else e, d if d == h else e,
                           f if h == f else e)
            out[2 * y][2 * x], out[2 * y][2 * x + 1] = corners[0], corners[1]
            out[2 * y + 1][2 * x], out[2 * y + 1][2 * x + 1] = corners[2], corners[3]
    return out


def scale3x(mask):
    height, width = len(mask), len(mask[0])

    def at(x, y):
        return mask[min(max(y, 0), height - 1)][min(max(x, 0), width - 1)]

    out = [[False] * (3 * width) for _ in range(3 * height)]
    for y in range(height):
        for x in range(width):
            a, b, c = at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)
            d, e, f = at(x - 1, y), at(x, y), at(x + 1, y)
            g, h, i = at(x - 1, y + 1), at(x, y + 1), at(x + 1, y + 1)
            block = [e] * 9
            if b != h and d != f:
                block[0] = d if d == b else e
                block[1] = b if (d == b and e != c) or (b == f and e != a) else e
                block[2] = f if b == f else e
                block[3] = d if (d == b and e != g) or (d == h and e != a) else e
                block[5] = f if (b == f and e != i) or (h == f and e != c) else e
                block[6] = d if d == h else e
                block[7] = h if (d == h and e != i) or (h == f and e != g) else e
                block[8] = f if h == f else e
            for k, value in enumerate(block):
                out[3 * y + k // 3][3 * x + k % 3] = value
    return out


def dilate(mask, steps):
    height, width = len(mask), len(mask[0])
    for _ in range(steps):
        mask = [
            [
                any(
                    0 <= x + dx < width and 0 <= y + dy < height and mask[y + dy][x + dx]
                    for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1))
                )
                for x in range(width)
            ]
            for y in range(height)
        ]
    return mask


# --- text as masks ---------------------------------------------------------


def text_mask(font, text):
    """The ink of a text in a PCF font, one row per pixel row, cropped to the ink."""
    height = font.ascent + font.descent
    width = sum(font.glyph(ord(ch)).advance for ch in text)
    mask = [[False] * width for _ in range(height)]
    pen = 0
    for ch in text:
        glyph = font.glyph(ord(ch))
        top = font.ascent - glyph.ascent
        for r, row in enumerate(glyph.rows):
            for c, ink in enumerate(row):
                if ink:
                    mask[top + r][pen + glyph.left + c] = True
        pen += glyph.advance
    rows = [y for y in range(height) if any(mask[y])]
    cols = [x for x in range(width) if any(mask[y][x] for y in range(height))]
    return [row[cols[0] : cols[-1] + 1] for row in mask[rows[0] : rows[-1] + 1]]


def pad_mask(mask, margin):
    width = len(mask[0]) + 2 * margin
    blank = [[False] * width for _ in range(margin)]
    body = [[False] * margin + row + [False] * margin for row in mask]
    return blank + body + [row[:] for row in blank]


# --- title -----------------------------------------------------------------


def glow_weight(x, y):
    """1 at the glow's centre, falling smoothly to 0 at its elliptic rim."""
    dx = (x - GLOW_CENTRE[0]) / GLOW_RADII[0]
    dy = (y - GLOW_CENTRE[1]) / GLOW_RADII[1]
    falloff = 1.0 - (dx * dx + dy * dy)
    return falloff * falloff if falloff > 0 else 0.0


def title_background():
    canvas = Canvas(SCREEN_W, SCREEN_H)
    for y in range(SCREEN_H - SMALL_PRINT_ROWS):
        t = y / (SCREEN_H - SMALL_PRINT_ROWS - 1)
        if t < TITLE_MIDDLE_AT:
            colour = mix(TITLE_TOP, TITLE_MIDDLE, t / TITLE_MIDDLE_AT)
        else:
            colour = mix(TITLE_MIDDLE, TITLE_BOTTOM, (t - TITLE_MIDDLE_AT) / (1 - TITLE_MIDDLE_AT))
        for x in range(SCREEN_W):
            canvas.put(x, y, mix(colour, GLOW, GLOW_STRENGTH * glow_weight(x, y)))
    canvas.fill_rect(0, SCREEN_H - SMALL_PRINT_ROWS, SCREEN_W, SMALL_PRINT_ROWS, SMALL_PRINT_COLOUR)
    return canvas


def draw_logo(canvas, logo_font):
    # scale3x then scale2x: six times the font's size, with smoothed diagonals
    ink = pad_mask(scale2x(scale3x(pad_mask(text_mask(logo_font, "Kolumo"), 1))), 4)
    outline = dilate(ink, 2)
    edges = mask_edges(ink)
    height, width = len(ink), len(ink[0])
    x0 = (SCREEN_W - width) // 2
    y0 = LOGO_TOP
    ink_rows = [y for y in range(height) if any(ink[y])]
    top, bottom = ink_rows[0], ink_rows[-1]
    for y in range(height):
        for x in range(width):
            if outline[y][x]:
                canvas.put(x0 + x + LOGO_SHADOW_OFFSET, y0 + y + LOGO_SHADOW_OFFSET, LOGO_SHADOW)
    for y in range(height):
        for x in range(width):
            if not outline[y][x]:
                continue
            if not ink[y][x]:
                colour = LOGO_OUTLINE
            elif edges[y][x] and not ink[y - 1][x]:
                colour = LOGO_HIGHLIGHT
            elif not ink[y + 1][x] or not ink[y + 2][x] or not ink[y][x + 1]:
                colour = LOGO_LOWLIGHT
            else:
                colour = mix(LOGO_LIGHT, LOGO_DARK, (y - top) / max(1, bottom - top))
            canvas.put(x0 + x, y0 + y, colour)


def draw_subtitle(canvas, font):
    ink = text_mask(font, SUBTITLE)
    x0 = (SCREEN_W - len(ink[0])) // 2
    for y, row in enumerate(ink):
        for x, on in enumerate(row):
            if on:
                canvas.put(x0 + x, SUBTITLE_Y + y, SUBTITLE_COLOUR)


def draw_ornaments(canvas):
    count = SCREEN_W // ORNAMENT_STEP
    x = (SCREEN_W - (count - 1) * ORNAMENT_STEP - ORNAMENT_SIZE) // 2
    for index in range(count):
        shape, fill = PICTURES[index % len(PICTURES)]
        symbol = make_picture(shape, fill, ORNAMENT_SIZE)
        for y in range(ORNAMENT_SIZE):
            for xx in range(ORNAMENT_SIZE):
                colour = symbol.get(xx, y)
                if colour != PICTURE_KEY:
                    under = canvas.get(x + xx, ORNAMENT_Y + y)
                    canvas.put(x + xx, ORNAMENT_Y + y, mix(colour, under, ORNAMENT_DIM))
        x += ORNAMENT_STEP


def make_title(logo_font, subtitle_font):
    canvas = title_background()
    draw_ornaments(canvas)
    draw_logo(canvas, logo_font)
    draw_subtitle(canvas, subtitle_font)
    return canvas


# --- board backdrop ------------------------------------------------------


def make_back():
    canvas = Canvas(SCREEN_W, SCREEN_H)
    grain = Lcg(0x4B6F6C75)
    cx, cy = (SCREEN_W - 1) / 2, (SCREEN_H - 1) / 2
    for y in range(SCREEN_H):
        for x in range(SCREEN_W):
            distance = ((x - cx) / cx) ** 2 + ((y - cy) / cy) ** 2
            base = shade(FELT, 1.0 - FELT_VIGNETTE * min(1.0, distance / 2))
            noise = grain.spread(FELT_GRAIN)
            canvas.put(x, y, tuple(max(0, min(255, c + noise)) for c in base))
    return canvas
