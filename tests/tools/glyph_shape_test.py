"""The glyph check of tools/make_gfx.py --check: strokes and holes kept, no
two printable glyphs alike."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from canvas import Canvas  # noqa: E402
from glyph_shape import embolden, holes, keeps_holes, strip_problems  # noqa: E402


def grid(*rows):
    return [tuple(ch == "#" for ch in row) for row in rows]


ZERO = grid("......", ".###..", ".#.#..", ".#.#..", ".###..", "......")
M = grid("......", "##.#..", "#.#.#.", "#.#.#.", "#.#.#.", "......")


def strip_of(*glyphs):
    """A strip of 6-pixel cells holding the glyphs, in white ink."""
    canvas = Canvas(6 * len(glyphs), len(glyphs[0]))
    for index, glyph in enumerate(glyphs):
        for y, row in enumerate(glyph):
            for x, ink in enumerate(row):
                if ink:
                    canvas.put(index * 6 + x, y, (255, 255, 255))
    return canvas


class GlyphShape(unittest.TestCase):
    def test_holes_are_background_the_ink_encloses(self):
        self.assertEqual(holes(ZERO), 1)
        self.assertEqual(holes(M), 0)
        self.assertEqual(holes(grid("#####", "#.#.#", "#####")), 2)

    def test_a_filled_counter_or_joined_strokes_do_not_keep_the_shape(self):
        cases = [
            ("the 0 filled", ZERO, grid("......", ".###..", ".###..", ".###..", ".###..", "......"), False),
            ("the m a blob", M, grid("......", "####..", "#####.", "#####.", "#####.", "......"), False),
            ("the 0 thicker, its hole open", ZERO, grid("......", "####..", "##.##.", "##.##.", "####..", "......"), True),
            ("the m thicker outside", M, grid("......", "##.##.", "#.#.##", "#.#.##", "#.#.##", "......"), True),
        ]
        for what, source, glyph, kept in cases:
            with self.subTest(what):
                self.assertEqual(keeps_holes(glyph, source), kept)

    def test_emboldening_keeps_every_shape(self):
        for source in (ZERO, M, grid("#....", "#....", "#####")):
            bold = embolden(source)
            self.assertTrue(keeps_holes(bold, source))
            self.assertGreater(sum(map(sum, bold)), sum(map(sum, source)))

    def test_a_strip_names_the_glyphs_that_lose_their_shape_or_look_alike(self):
        blob = grid("......", ".###..", ".###..", ".###..", ".###..", "......")
        source = strip_of(ZERO, M, ZERO)
        problems = strip_problems("s.bmp", strip_of(blob, M, ZERO), source, 6, 3, ord("0"), range(33, 127))
        self.assertEqual(problems, ["s.bmp: '0' does not keep the strokes and holes of its source glyph"])
        problems = strip_problems("s.bmp", source, source, 6, 3, ord("0"), range(33, 127))
        self.assertEqual(problems, ["s.bmp: '0' and '2' are the same picture"])
        self.assertEqual(strip_problems("s.bmp", source, source, 6, 3, ord("0"), [ord("0"), ord("1")]), [])


if __name__ == "__main__":
    unittest.main()
