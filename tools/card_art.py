"""The card frames (button.bmp) and the twenty card pictures (0.bmp to 19.bmp).

Every picture differs from the others in shape as well as colour, so the pairs
can be told apart without relying on colour alone.
"""

import math

from canvas import Canvas, mask_edges, mix, point_in_polygon, shade

FRAME_SIZE = 32
FRAME_RADIUS = 4
TRANSPARENT = (0, 0, 0)  # the frames' colour key

PICTURE_SIZE = 26
PICTURE_KEY = (255, 0, 255)  # top-left pixel of every picture: transparent
PICTURE_RADIUS = 12.0  # half the drawing area, in pixels, around the centre

FACE_FILL = (250, 246, 232)
FACE_EDGE = (236, 229, 208)
FACE_BORDER = (128, 118, 100)
BACK_BORDER = (226, 230, 242)
BACK_FILL = (36, 62, 150)
BACK_LATTICE = (70, 108, 200)
BACK_EMBLEM = (240, 196, 64)


# --- the two card frames -------------------------------------------------


def rounded_mask(size, radius):
    """True inside a size x size square with rounded corners."""

    def inside(x, y):
        cx = min(max(x + 0.5, radius), size - radius)
        cy = min(max(y + 0.5, radius), size - radius)
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        return dx * dx + dy * dy <= radius * radius

    return [[inside(x, y) for x in range(size)] for y in range(size)]


def draw_frame(canvas, x0, paint):
    """Paint one rounded card; `paint(x, y, edge)` picks each pixel's colour."""
    mask = rounded_mask(FRAME_SIZE, FRAME_RADIUS)
    edges = mask_edges(mask)
    for y in range(FRAME_SIZE):
        for x in range(FRAME_SIZE):
            if mask[y][x]:
                canvas.put(x0 + x, y, paint(x, y, edges[y][x]))


def face_pixel(x, y, edge):
    if edge:
        return FACE_BORDER
    # a faint inner rim gives the face some depth
    if x == 1 or y == 1 or x == FRAME_SIZE - 2 or y == FRAME_SIZE - 2:
        return FACE_EDGE
    return FACE_FILL


def back_pixel(x, y, edge):
    if edge:
        return BACK_BORDER
    if x <= 2 or y <= 2 or x >= FRAME_SIZE - 3 or y >= FRAME_SIZE - 3:
        return BACK_BORDER if (x == 2 or y == 2 or x == 29 or y == 29) else BACK_FILL
    u, v = x - 15.5, y - 15.5
    if abs(u) + abs(v) <= 4.5:
        return BACK_EMBLEM
    if abs(u) + abs(v) <= 6.5:
        return BACK_FILL
    # a diamond lattice: lines where x + y or x - y fall on a multiple of 6
    if (x + y) % 6 == 1 or (x - y) % 6 == 1:
        return BACK_LATTICE
    return BACK_FILL


def make_button():
    canvas = Canvas(2 * FRAME_SIZE, FRAME_SIZE, TRANSPARENT)
    draw_frame(canvas, 0, face_pixel)
    draw_frame(canvas, FRAME_SIZE, back_pixel)
    return canvas


# --- shapes for the card pictures ----------------------------------------
# Each shape is a test on (u, v): the pixel centre relative to the picture's
# centre, scaled so that -1..1 spans the drawing area; v grows downwards.


def rounded(value):
    """Trig results rounded to a fixed grid, so every libm gives the same pixels."""
    return round(value * 4096) / 4096


def regular_polygon(sides, radius, turn=0.0):
    return [
        (
            rounded(radius * math.sin(turn + 2 * math.pi * i / sides)),
            rounded(-radius * math.cos(turn + 2 * math.pi * i / sides)),
        )
        for i in range(sides)
    ]


def star_polygon(points, outer, inner):
    corners = []
    for i in range(2 * points):
        radius = outer if i % 2 == 0 else inner
        angle = math.pi * i / points
        corners.append((rounded(radius * math.sin(angle)), rounded(-radius * math.cos(angle))))
    return corners


def polygon(points):
    return lambda u, v: point_in_polygon(u, v, points)


def disc(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def heart_curve(x, y):
    """The classic heart curve, upright, tip at y = -1 and lobes up to y = 1.24."""
    return (x * x + y * y - 1) ** 3 - x * x * y**3 <= 0


def heart(u, v):
    return heart_curve(u / 0.78, 0.15 - v / 0.78)


def spade(u, v):
    leaf = heart_curve(u / 0.66, v / 0.61 + 0.51)
    stem = 0.2 <= v <= 0.92 and abs(u) <= 0.06 + 0.45 * (v - 0.2)
    return leaf or stem


def crescent(u, v):
    return disc(0, 0, 0.9)(u, v) and not disc(0.38, -0.2, 0.72)(u, v)


def ring(u, v):
    return 0.5**2 <= u * u + v * v <= 0.92**2


def frame(u, v):
    return max(abs(u), abs(v)) <= 0.82 and max(abs(u), abs(v)) >= 0.42


def clover(u, v):
    leaves = [disc(0.43, 0, 0.43), disc(-0.43, 0, 0.43), disc(0, 0.43, 0.43), disc(0, -0.43, 0.43)]
    return any(leaf(u, v) for leaf in leaves)


def drop(u, v):
    body = disc(0, 0.28, 0.66)(u, v)
    tip = -0.96 <= v <= 0.28 and abs(u) <= 0.66 * (v + 0.96) / 1.24
    return body or tip


def sun(u, v):
    r = rounded(math.hypot(u, v))
    if r <= 0.52:
        return True
    angle = rounded(math.degrees(math.atan2(v, u))) % 45.0
    return 0.64 <= r <= 0.98 and (angle <= 11.0 or angle >= 34.0)


def saltire(u, v):
    return max(abs(u), abs(v)) <= 0.86 and (abs(u - v) <= 0.42 or abs(u + v) <= 0.42)


PLUS = [(-0.3, -0.88), (0.3, -0.88), (0.3, -0.3), (0.88, -0.3), (0.88, 0.3), (0.3, 0.3),
        (0.3, 0.88), (-0.3, 0.88), (-0.3, 0.3), (-0.88, 0.3), (-0.88, -0.3), (-0.3, -0.3)]
ARROW = [(0.0, -0.92), (0.82, -0.05), (0.3, -0.05), (0.3, 0.9), (-0.3, 0.9), (-0.3, -0.05),
         (-0.82, -0.05)]
HOUSE = [(0.0, -0.9), (0.85, -0.08), (0.62, -0.08), (0.62, 0.85), (-0.62, 0.85), (-0.62, -0.08),
         (-0.85, -0.08)]
BOLT = [(0.18, -0.95), (-0.66, 0.14), (-0.1, 0.14), (-0.34, 0.96), (0.68, -0.2), (0.12, -0.2),
        (0.5, -0.95)]
HOURGLASS = [(-0.72, -0.88), (0.72, -0.88), (0.12, 0.0), (0.72, 0.88), (-0.72, 0.88), (-0.12, 0.0)]
TRIANGLE = [(0.0, -0.9), (0.92, 0.78), (-0.92, 0.78)]
SQUARE = [(-0.76, -0.76), (0.76, -0.76), (0.76, 0.76), (-0.76, 0.76)]
DIAMOND = [(0.0, -0.96), (0.8, 0.0), (0.0, 0.96), (-0.8, 0.0)]

# (shape, fill colour), card value order
PICTURES = [
    (disc(0, 0, 0.92), (222, 44, 44)),  # circle, red
    (polygon(SQUARE), (44, 92, 224)),  # square, blue
    (polygon(TRIANGLE), (40, 168, 60)),  # triangle, green
    (polygon(DIAMOND), (246, 138, 24)),  # diamond, orange
    (polygon(star_polygon(5, 0.98, 0.42)), (238, 200, 24)),  # star, gold
    (heart, (236, 84, 156)),  # heart, pink
    (polygon(PLUS), (22, 160, 160)),  # plus, teal
    (ring, (142, 64, 204)),  # ring, purple
    (polygon(regular_polygon(6, 0.9, math.pi / 6)), (150, 92, 42)),  # hexagon, brown
    (crescent, (84, 170, 240)),  # crescent, sky blue
    (polygon(ARROW), (24, 112, 52)),  # arrow, dark green
    (saltire, (168, 24, 36)),  # saltire, dark red
    (polygon(HOUSE), (36, 48, 140)),  # house, navy
    (polygon(BOLT), (250, 222, 40)),  # lightning, yellow
    (drop, (32, 200, 232)),  # drop, cyan
    (polygon(HOURGLASS), (132, 130, 30)),  # hourglass, olive
    (clover, (116, 204, 44)),  # clover, lime
    (frame, (100, 112, 134)),  # hollow square, slate
    (spade, (76, 44, 118)),  # spade, violet
    (sun, (250, 158, 30)),  # sun, amber
]


def make_picture(shape, fill, size=PICTURE_SIZE):
    """One picture on the key colour; `size` other than the cards' is for ornaments."""
    centre = size / 2
    radius = PICTURE_RADIUS * size / PICTURE_SIZE
    mask = [
        [shape((x + 0.5 - centre) / radius, (y + 0.5 - centre) / radius) for x in range(size)]
        for y in range(size)
    ]
    edges = mask_edges(mask)
    outline = shade(fill, 0.45)
    light = mix(fill, (255, 255, 255), 0.35)
    canvas = Canvas(size, size, PICTURE_KEY)
    for y in range(size):
        for x in range(size):
            if edges[y][x]:
                canvas.put(x, y, outline)
            elif mask[y][x]:
                # a lighter rim just inside the upper and left outline: light from above
                lit = edges[y - 1][x] or edges[y][x - 1]
                canvas.put(x, y, light if lit else fill)
    return canvas


def make_pictures():
    return [make_picture(shape, fill) for shape, fill in PICTURES]
