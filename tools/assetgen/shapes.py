"""Outlines the art is built from: the six colour silhouettes and a few plain shapes.

An outline knows how to lay its path into a cairo context, optionally shrunk by an
inset in pixels. The glossy look (rim, body, gloss) is made by drawing the same outline
at two insets, so every shape, however irregular, gets the same rim width. The colour
silhouettes are drawn in a unit box (radius 1 around the origin) and scaled; their
areas are balanced so no colour looks bigger than another on the board.
"""

import math


def rounded_polygon(ctx, points, radius):
    """A closed polygon whose corners are rounded by `radius` (same units as points)."""
    n = len(points)
    for i in range(n):
        px, py = points[i - 1]
        vx, vy = points[i]
        nx, ny = points[(i + 1) % n]
        lp = math.hypot(px - vx, py - vy)
        ln = math.hypot(nx - vx, ny - vy)
        tp = min(radius / lp, 0.5) if lp else 0
        tn = min(radius / ln, 0.5) if ln else 0
        ax, ay = vx + (px - vx) * tp, vy + (py - vy) * tp
        bx, by = vx + (nx - vx) * tn, vy + (ny - vy) * tn
        if i == 0:
            ctx.move_to(ax, ay)
        else:
            ctx.line_to(ax, ay)
        # A quadratic corner through the vertex, written as the equivalent cubic.
        ctx.curve_to(ax + (vx - ax) * 2 / 3, ay + (vy - ay) * 2 / 3,
                     bx + (vx - bx) * 2 / 3, by + (vy - by) * 2 / 3, bx, by)
    ctx.close_path()


def star_points(points=5, outer=1.0, inner=0.5, rotation=-math.pi / 2):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / points
        out.append((math.cos(a) * r, math.sin(a) * r))
    return out


def _heart(ctx):
    ctx.move_to(0, -0.42)
    ctx.curve_to(-0.18, -0.92, -0.98, -1.0, -1.0, -0.36)
    ctx.curve_to(-1.02, 0.16, -0.46, 0.52, 0, 0.96)
    ctx.curve_to(0.46, 0.52, 1.02, 0.16, 1.0, -0.36)
    ctx.curve_to(0.98, -1.0, 0.18, -0.92, 0, -0.42)
    ctx.close_path()


def _star(ctx):
    rounded_polygon(ctx, star_points(5, 1.1, 0.6, -math.pi / 2), 0.2)


def _drop(ctx):
    ctx.move_to(0, -1.02)
    ctx.curve_to(0.28, -0.62, 0.72, -0.22, 0.72, 0.26)
    ctx.arc(0, 0.26, 0.72, 0, math.pi)
    ctx.curve_to(-0.72, -0.22, -0.28, -0.62, 0, -1.02)
    ctx.close_path()


def _leaf(ctx):
    ctx.save()
    ctx.rotate(-math.pi / 4)
    ctx.move_to(-1.22, 0)
    ctx.curve_to(-0.62, -0.98, 0.62, -0.98, 1.22, 0)
    ctx.curve_to(0.62, 0.98, -0.62, 0.98, -1.22, 0)
    ctx.close_path()
    ctx.restore()


_GEM = [(-0.62, -0.8), (0.62, -0.8), (1.02, -0.28), (0, 0.98), (-1.02, -0.28)]


def _diamond(ctx):
    rounded_polygon(ctx, _GEM, 0.14)


def _circle(ctx):
    ctx.arc(0, 0, 0.9, 0, 2 * math.pi)
    ctx.close_path()


SYMBOLS = {
    "heart": _heart,
    "star": _star,
    "drop": _drop,
    "leaf": _leaf,
    "diamond": _diamond,
    "circle": _circle,
}


class Outline:
    """Something that can lay its path, shrunk by `inset` pixels, into a context."""

    def path(self, ctx, inset=0.0):
        raise NotImplementedError

    def bounds(self):
        raise NotImplementedError


class Symbol(Outline):
    """One of the colour silhouettes, centred at (cx, cy) with radius r pixels."""

    def __init__(self, name, cx, cy, r):
        if name not in SYMBOLS:
            raise ValueError("unknown symbol %r" % name)
        self.name, self.cx, self.cy, self.r = name, cx, cy, r

    def path(self, ctx, inset=0.0):
        ctx.save()
        ctx.translate(self.cx, self.cy)
        s = max(self.r - inset, 0.5)
        ctx.scale(s, s)
        SYMBOLS[self.name](ctx)
        ctx.restore()

    def bounds(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)


class RoundRect(Outline):
    def __init__(self, x, y, w, h, radius):
        self.x, self.y, self.w, self.h, self.radius = x, y, w, h, radius

    def path(self, ctx, inset=0.0):
        x, y = self.x + inset, self.y + inset
        w, h = self.w - 2 * inset, self.h - 2 * inset
        r = max(min(self.radius - inset, w / 2, h / 2), 0)
        ctx.new_sub_path()
        ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
        ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
        ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
        ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
        ctx.close_path()

    def bounds(self):
        return (self.x, self.y, self.x + self.w, self.y + self.h)


class Ellipse(Outline):
    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry

    def path(self, ctx, inset=0.0):
        ctx.save()
        ctx.translate(self.cx, self.cy)
        ctx.scale(max(self.rx - inset, 0.5), max(self.ry - inset, 0.5))
        ctx.new_sub_path()
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.close_path()
        ctx.restore()

    def bounds(self):
        return (self.cx - self.rx, self.cy - self.ry, self.cx + self.rx, self.cy + self.ry)


class Polygon(Outline):
    """A polygon in pixels with rounded corners; the inset shrinks it about its centre."""

    def __init__(self, points, radius=0.0):
        self.points, self.radius = points, radius
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def path(self, ctx, inset=0.0):
        x0, y0, x1, y1 = self.box
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        sx = max((x1 - x0) / 2 - inset, 0.5) / max((x1 - x0) / 2, 0.5)
        sy = max((y1 - y0) / 2 - inset, 0.5) / max((y1 - y0) / 2, 0.5)
        pts = [(cx + (px - cx) * sx, cy + (py - cy) * sy) for px, py in self.points]
        rounded_polygon(ctx, pts, max(self.radius - inset * 0.5, 0))

    def bounds(self):
        return self.box


class Custom(Outline):
    """An outline from a function fn(ctx, inset) and its bounds."""

    def __init__(self, fn, bounds):
        self.fn, self.box = fn, bounds

    def path(self, ctx, inset=0.0):
        self.fn(ctx, inset)

    def bounds(self):
        return self.box
