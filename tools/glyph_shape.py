"""What makes a glyph legible in a font strip: its strokes and its holes.

A glyph is a grid of ink (rows of booleans). Its shape is the number of ink
runs in every row and the number of holes (background enclosed by ink,
counted 4-connected). A strip keeps its source's holes when each glyph has
the shape of its source glyph: emboldening then has joined no two strokes
side by side and filled no counter, whether closed ("0", "e") or open
between the strokes of an "m" or a "w".
"""


def row_runs(grid):
    return tuple(sum(1 for x, ink in enumerate(row) if ink and (x == 0 or not row[x - 1])) for row in grid)


def holes(grid):
    """Background areas that do not reach the grid's edge."""
    height, width = len(grid), len(grid[0]) if grid else 0
    seen = set()
    count = 0
    for y in range(height):
        for x in range(width):
            if grid[y][x] or (x, y) in seen:
                continue
            stack, open_area = [(x, y)], False
            seen.add((x, y))
            while stack:
                cx, cy = stack.pop()
                if cx in (0, width - 1) or cy in (0, height - 1):
                    open_area = True
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= nx < width and 0 <= ny < height and not grid[ny][nx] and (nx, ny) not in seen:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            count += not open_area
    return count


def shape(grid):
    return row_runs(grid), holes(grid)


def keeps_holes(grid, source):
    return shape(grid) == shape(source)


def embolden(grid):
    """The glyph struck once more one column to the right, pixel by pixel in
    reading order, wherever that keeps its shape; where it would not, one
    column to the left, so that a narrow "0" gets two strong sides."""
    bold = [list(row) for row in grid]
    wanted = shape(grid)
    for y, row in enumerate(grid):
        for x, ink in enumerate(row):
            if not ink:
                continue
            for side in (x + 1, x - 1):
                if 0 <= side < len(row) and not bold[y][side]:
                    bold[y][side] = True
                    if shape(bold) == wanted:
                        break
                    bold[y][side] = False
                elif 0 <= side < len(row):
                    break  # ink there already: nothing to add on this side
    return [tuple(row) for row in bold]


def glyph_grid(canvas, index, cell, background=(0, 0, 0)):
    """Glyph `index` of a strip of fixed cells, as ink."""
    return [
        tuple(canvas.get(index * cell + x, y) != background for x in range(cell)) for y in range(canvas.height)
    ]


def strip_problems(name, strip, source, cell, count, first_code, printable):
    """What keeps a strip from being legible beside the strip of its source
    glyphs: lines naming the glyphs."""
    problems = []
    seen = {}
    for index in range(count):
        code = first_code + index
        grid = tuple(glyph_grid(strip, index, cell))
        if not keeps_holes(grid, glyph_grid(source, index, cell)):
            problems.append(f"{name}: {chr(code)!r} does not keep the strokes and holes of its source glyph")
        if code in printable:
            if grid in seen:
                problems.append(f"{name}: {chr(seen[grid])!r} and {chr(code)!r} are the same picture")
            seen.setdefault(grid, code)
    return problems
