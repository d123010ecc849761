#!/usr/bin/env python3
"""Oracle of the text meshes: the glyph outlines of a font file read by fontTools, against the
front-cap triangles a text mesh wrote.

Usage: text_oracle.py FONT INDEX TEXT_HEX TRIANGLES OUT
  TEXT_HEX   the text's Windows-1252 bytes in hex
  TRIANGLES  one front triangle a line: x0 y0 x1 y1 x2 y2 (em units)
Writes OUT: "area A", "perimeter P", "bounds xmin ymin xmax ymax", "advance W" (em units, from
AreaPen, BoundsPen and the advances), then "union U", "sum S", "difference D" for the triangles
(shapely: their union's area, the sum of their areas, and the area of the symmetric difference
between their union and the outline polygons flattened finely).
"""
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont
from shapely.geometry import LineString, Polygon
from shapely.ops import polygonize, unary_union


class FlattenPen(BasePen):
    """Contours as point lists, curves cut into many straight pieces."""

    def __init__(self, glyphSet, steps=64):
        super().__init__(glyphSet)
        self.contours, self.current, self.steps = [], [], steps

    def _moveTo(self, p):
        self.current = [p]

    def _lineTo(self, p):
        self.current.append(p)

    def _curveToOne(self, a, b, c):
        p0 = self.current[-1]
        for i in range(1, self.steps + 1):
            t = i / self.steps
            u = 1 - t
            self.current.append(tuple(u * u * u * p0[k] + 3 * u * u * t * a[k] + 3 * u * t * t * b[k] + t * t * t * c[k] for k in range(2)))

    def _qCurveToOne(self, a, b):
        p0 = self.current[-1]
        for i in range(1, self.steps + 1):
            t = i / self.steps
            u = 1 - t
            self.current.append(tuple(u * u * p0[k] + 2 * u * t * a[k] + t * t * b[k] for k in range(2)))

    def _closePath(self):
        if len(self.current) > 2:
            self.contours.append(self.current)
        self.current = []

    _endPath = _closePath


def glyph_region(contours):
    """Nonzero fill of the contours: the plane cut along every contour, each piece kept when the
    signed contours round it do not sum to zero."""
    rings = [c for c in contours if len(c) > 2]
    if not rings:
        return Polygon()
    signs = []
    filled = []
    for c in rings:
        twice = sum(c[i][0] * c[(i + 1) % len(c)][1] - c[(i + 1) % len(c)][0] * c[i][1] for i in range(len(c)))
        signs.append(1 if twice > 0 else -1)
        filled.append(Polygon(c).buffer(0))
    lines = unary_union([LineString(list(c) + [c[0]]) for c in rings])
    kept = []
    for piece in polygonize(lines):
        point = piece.representative_point()
        winding = sum(sign for sign, poly in zip(signs, filled) if poly.contains(point))
        if winding != 0:
            kept.append(piece)
    return unary_union(kept)


def main():
    font_path, index, text_hex, triangles_path, out_path = sys.argv[1:6]
    font = TTFont(font_path, fontNumber=int(index))
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    em = font["head"].unitsPerEm
    order = font.getGlyphOrder()
    text = bytes.fromhex(text_hex).decode("cp1252")
    pen_x = 0.0
    area = perimeter = 0.0
    xmin = ymin = float("inf")
    xmax = ymax = float("-inf")
    regions = []
    for ch in text:
        if ord(ch) < 0x20:
            continue
        name = cmap.get(ord(ch), order[0])
        g = glyphs[name]
        moved = lambda pen: TransformPen(pen, (1, 0, 0, 1, pen_x, 0))
        ap = AreaPen(glyphs)
        g.draw(moved(ap))
        area += abs(ap.value)
        bp = BoundsPen(glyphs)
        g.draw(moved(bp))
        if bp.bounds:
            xmin, ymin = min(xmin, bp.bounds[0]), min(ymin, bp.bounds[1])
            xmax, ymax = max(xmax, bp.bounds[2]), max(ymax, bp.bounds[3])
        fp = FlattenPen(glyphs)
        g.draw(moved(fp))
        region = glyph_region(fp.contours)
        perimeter += region.length
        regions.append(region)
        pen_x += g.width
    outline = unary_union(regions)
    triangles = []
    with open(triangles_path) as f:
        for line in f:
            v = [float(x) * em for x in line.split()]
            if len(v) == 6:
                triangles.append(Polygon([(v[0], v[1]), (v[2], v[3]), (v[4], v[5])]))
    union = unary_union(triangles)
    total = sum(t.area for t in triangles)
    difference = union.symmetric_difference(outline).area
    s = em * em
    with open(out_path, "w") as out:
        out.write(f"area {area / s:.9g}\n")
        out.write(f"perimeter {perimeter / em:.9g}\n")
        out.write(f"bounds {xmin / em:.9g} {ymin / em:.9g} {xmax / em:.9g} {ymax / em:.9g}\n")
        out.write(f"advance {pen_x / em:.9g}\n")
        out.write(f"union {union.area / s:.9g}\n")
        out.write(f"sum {total / s:.9g}\n")
        out.write(f"difference {difference / s:.9g}\n")


if __name__ == "__main__":
    main()
