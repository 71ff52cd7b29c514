"""The board: cell tiles, the outline pieces, conveyor belts, rollers and road arrows.

Tiles alternate two soft navy tones so the bright pieces stand out. The outline is
assembled by the board from nine-patch-like pieces in a border cell's own units, where a
cell is 86 x 100 (the board scales a border cell by (w + 1) / 86, (h + 1) / 100): a
40 x 40 centre, edge strips of 23 (left/right) or 30 (top/bottom) units of inside plus
the frame band beyond the cell, and corner pieces of 23 x 30 plus the band. The pieces
are named like a numeric keypad (7 top-left, 8 top, 9 top-right, 4 left, 5 centre,
6 right, 1 bottom-left, 2 bottom, 3 bottom-right). The band is thicker in y than in x
so that, after the board's uneven scale, it is about 10 points wide on every side.
"""

import math

import cairo

from art.geometry import CELL
from paint import glow, linear
from palette import NAVY, shade, unit
from registry import drawer
from shapes import RoundRect

TILE_TONES = {1: (0x2B, 0x43, 0x8A), 2: (0x35, 0x52, 0xA0)}
INSIDE = (0x1C, 0x2B, 0x5E)
BAND_X, BAND_Y = 12, 14
EDGE_X, EDGE_Y = 23, 30
CENTRE = 40


@drawer("tile", (CELL, CELL))
def draw_tile(ctx, w, h, tone=1):
    """One cell's background tile; the two tones alternate like a chessboard."""
    if tone not in TILE_TONES:
        raise ValueError("tile tone must be 1 or 2")
    base = TILE_TONES[tone]
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(linear(0, 0, w, h, [(0, shade(base, 0.12), 0.92), (1, shade(base, -0.08), 0.92)]))
    ctx.fill()
    inner = RoundRect(3, 3, w - 6, h - 6, 8)
    inner.path(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.05)
    ctx.fill()
    inner.path(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.08)
    ctx.set_line_width(1)
    ctx.stroke()


def _band(ctx, w, h, horizontal):
    """Fills the current path with the frame band's light gradient across its width."""
    if horizontal:
        g = linear(0, 0, 0, h, [(0, (0xFF, 0xFF, 0xFF), 1), (1, (0xB4, 0xC6, 0xEA), 1)])
    else:
        g = linear(0, 0, w, 0, [(0, (0xFF, 0xFF, 0xFF), 1), (1, (0xB4, 0xC6, 0xEA), 1)])
    ctx.set_source(g)
    ctx.fill()


def _inside(ctx, x, y, w, h):
    ctx.rectangle(x, y, w, h)
    ctx.set_source_rgba(*unit(INSIDE))
    ctx.fill()


def _flip(ctx, w, h, flip_x, flip_y):
    ctx.translate(w if flip_x else 0, h if flip_y else 0)
    ctx.scale(-1 if flip_x else 1, -1 if flip_y else 1)


# The drawers below paint the top or left (or top-left) form and mirror it for the rest.
_EDGE_FLIPS = {"top": (False, False), "bottom": (False, True), "left": (False, False),
               "right": (True, False)}
_CORNER_FLIPS = {"tl": (False, False), "tr": (True, False), "br": (True, True), "bl": (False, True)}


@drawer("border_centre", (CENTRE, CENTRE))
def draw_border_centre(ctx, w, h):
    _inside(ctx, 0, 0, w, h)


@drawer("border_edge", (CENTRE, EDGE_Y + BAND_Y))
def draw_border_edge(ctx, w, h, side="top"):
    """An edge facing an empty neighbour: inside fill plus the frame band beyond it."""
    if side not in _EDGE_FLIPS:
        raise ValueError("unknown side %r" % side)
    horizontal = side in ("top", "bottom")
    ctx.save()
    _flip(ctx, w, h, *_EDGE_FLIPS[side])
    if horizontal:
        _inside(ctx, 0, BAND_Y, w, h - BAND_Y)
        ctx.rectangle(0, 0, w, BAND_Y)
        _band(ctx, w, BAND_Y, True)
        ctx.rectangle(0, 0, w, 1.5)
    else:
        _inside(ctx, BAND_X, 0, w - BAND_X, h)
        ctx.rectangle(0, 0, BAND_X, h)
        _band(ctx, BAND_X, h, False)
        ctx.rectangle(0, 0, 1.5, h)
    ctx.set_source_rgba(*unit(NAVY))
    ctx.fill()
    ctx.restore()


def _outer_corner_path(ctx, r):
    ctx.move_to(0, BAND_Y + EDGE_Y + 1)
    ctx.line_to(0, r)
    ctx.curve_to(0, r * 0.45, r * 0.45, 0, r, 0)
    ctx.line_to(BAND_X + EDGE_X + 1, 0)
    ctx.line_to(BAND_X + EDGE_X + 1, BAND_Y + EDGE_Y + 1)
    ctx.close_path()


@drawer("border_corner", (EDGE_X + BAND_X, EDGE_Y + BAND_Y))
def draw_border_corner(ctx, w, h, corner="tl", kind="outer"):
    """A corner: outer (rounded frame round the corner), inner (the frame turns round an
    empty diagonal cell) or cross (the frame bridges to a cell touching only at the corner)."""
    if corner not in _CORNER_FLIPS or kind not in ("outer", "inner", "cross"):
        raise ValueError("unknown corner %r / %r" % (corner, kind))
    ctx.save()
    _flip(ctx, w, h, *_CORNER_FLIPS[corner])
    if kind in ("outer", "cross"):
        r = BAND_X + 8
        _outer_corner_path(ctx, r)
        ctx.set_source_rgba(*unit(NAVY))
        ctx.fill()
        ctx.save()
        ctx.translate(1.5, 1.5)
        _outer_corner_path(ctx, r - 1.5)
        ctx.restore()
        ctx.set_source(linear(0, 0, w * 0.8, h * 0.8, [(0, (0xFF, 0xFF, 0xFF), 1), (1, (0xB4, 0xC6, 0xEA), 1)]))
        ctx.fill()
        if kind == "cross":
            ctx.rectangle(0, 0, BAND_X, BAND_Y)
            ctx.set_source(linear(0, 0, BAND_X, BAND_Y, [(0, (0xB4, 0xC6, 0xEA), 1), (1, (0xFF, 0xFF, 0xFF), 1)]))
            ctx.fill()
        _inside(ctx, BAND_X, BAND_Y, w - BAND_X, h - BAND_Y)
    else:
        _inside(ctx, BAND_X, BAND_Y, w - BAND_X, h - BAND_Y)
        ctx.rectangle(0, 0, BAND_X, BAND_Y)
        ctx.set_source(linear(0, 0, BAND_X, BAND_Y, [(0, (0xB4, 0xC6, 0xEA), 1), (1, (0xFF, 0xFF, 0xFF), 1)]))
        ctx.fill()
        # The empty cell's corner is rounded: cut a quarter out of the band and edge it.
        ctx.save()
        ctx.set_operator(cairo.OPERATOR_CLEAR)
        ctx.move_to(0, 0)
        ctx.line_to(BAND_X * 0.7, 0)
        ctx.curve_to(BAND_X * 0.7, BAND_Y * 0.4, BAND_X * 0.4, BAND_Y * 0.7, 0, BAND_Y * 0.7)
        ctx.close_path()
        ctx.fill()
        ctx.restore()
        ctx.move_to(BAND_X * 0.7, 0)
        ctx.curve_to(BAND_X * 0.7, BAND_Y * 0.4, BAND_X * 0.4, BAND_Y * 0.7, 0, BAND_Y * 0.7)
        ctx.set_source_rgba(*unit(NAVY))
        ctx.set_line_width(1.5)
        ctx.stroke()
    ctx.restore()


# --- Conveyors ----------------------------------------------------------------------

_DIRS = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}
BELT = 60


def _belt_stroke(ctx, make_path):
    """The lane: a faint tint between two steel rails. The conveyor layer lies over the
    pieces, so everything but the rails and chevrons stays see-through.
    make_path(offset) lays the lane's centre line shifted sideways by offset."""
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    make_path(0)
    ctx.set_source_rgba(0.55, 0.75, 1.0, 0.18)
    ctx.set_line_width(BELT)
    ctx.stroke()
    for side in (-1, 1):
        for width, colour in ((5, (0x15, 0x18, 0x24)), (3, (0xA8, 0xB4, 0xC6)), (1, (0xF0, 0xF4, 0xFA))):
            make_path(side * BELT / 2)
            ctx.set_line_width(width)
            ctx.set_source_rgba(*unit(colour))
            ctx.stroke()


def _chevron(ctx, x, y, angle):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.move_to(-6, -12)
    ctx.line_to(5, 0)
    ctx.line_to(-6, 12)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(0.05, 0.05, 0.1, 0.45)
    ctx.set_line_width(7.5)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*unit((0xFF, 0xD2, 0x3A), 0.85))
    ctx.set_line_width(4.5)
    ctx.stroke()
    ctx.restore()


@drawer("conveyor", (CELL, CELL))
def draw_conveyor(ctx, w, h, enter="right", leave="right"):
    """A belt tile carrying pieces that arrive moving `enter` and leave moving `leave`."""
    if enter not in _DIRS or leave not in _DIRS:
        raise ValueError("directions are up, down, left, right")
    ex, ey = _DIRS[enter]
    lx, ly = _DIRS[leave]
    if (ex, ey) == (-lx, -ly):
        raise ValueError("a belt cannot turn back on itself")
    # The belt comes in through the edge opposite to its entering direction.
    start = (w / 2 - ex * w / 2, h / 2 - ey * h / 2)
    end = (w / 2 + lx * w / 2, h / 2 + ly * h / 2)
    if (ex, ey) == (lx, ly):
        nx, ny = -ly, lx

        def path(offset):
            ctx.move_to(start[0] + nx * offset, start[1] + ny * offset)
            ctx.line_to(end[0] + nx * offset, end[1] + ny * offset)
        _belt_stroke(ctx, path)
        angle = math.atan2(ly, lx)
        for t in (0.25, 0.75):
            _chevron(ctx, start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t, angle)
        return
    # A turn: a quarter circle round the corner the two edges share.
    corner = (w / 2 - ex * w / 2 + lx * w / 2, h / 2 - ey * h / 2 + ly * h / 2)
    a0 = math.atan2(start[1] - corner[1], start[0] - corner[0])
    a1 = math.atan2(end[1] - corner[1], end[0] - corner[0])
    delta = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
    rad = w / 2

    def path(offset):
        ctx.new_sub_path()
        if delta > 0:
            ctx.arc(corner[0], corner[1], rad + offset, a0, a0 + delta)
        else:
            ctx.arc_negative(corner[0], corner[1], rad + offset, a0, a0 + delta)

    ctx.save()
    ctx.rectangle(0, 0, w, h)
    ctx.clip()
    _belt_stroke(ctx, path)
    ctx.restore()
    for t in (0.3, 0.72):
        a = a0 + delta * t
        px, py = corner[0] + math.cos(a) * rad, corner[1] + math.sin(a) * rad
        tangent = a + (math.pi / 2 if delta > 0 else -math.pi / 2)
        _chevron(ctx, px, py, tangent)


@drawer("roller", (CELL, 30))
def draw_roller(ctx, w, h, direction="down"):
    """The roll at the edge of a board that grows, with a chevron pointing the way it grows."""
    body = RoundRect(2, 3, w - 4, h - 6, (h - 6) / 2)
    body.path(ctx)
    ctx.set_source(linear(0, 3, 0, h - 3, [(0, (0xFF, 0xE3, 0x9A), 1), (0.5, (0xE8, 0x9A, 0x3A), 1),
                                         (1, (0x8A, 0x4E, 0x1A), 1)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.3, 0.15, 0.05, 1)
    ctx.set_line_width(1.5)
    ctx.stroke()
    for x in (10, w - 10):
        ctx.arc(x, h / 2, (h - 6) / 2 - 2, 0, 2 * math.pi)
        ctx.set_source_rgba(0.45, 0.25, 0.1, 0.8)
        ctx.fill()
    _chevron(ctx, w / 2, h / 2, math.pi / 2 if direction == "down" else -math.pi / 2)


@drawer("road_arrow", (CELL, CELL))
def draw_road_arrow(ctx, w, h):
    """The arrow that runs down a lane to show where new pieces come from (points right)."""
    glow(ctx, w / 2, h / 2, w * 0.45, (200, 230, 255), 0.35)
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.move_to(-20, -8)
    ctx.line_to(2, -8)
    ctx.line_to(2, -18)
    ctx.line_to(24, 0)
    ctx.line_to(2, 18)
    ctx.line_to(2, 8)
    ctx.line_to(-20, 8)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(0.1, 0.2, 0.45, 0.5)
    ctx.set_line_width(4)
    ctx.stroke_preserve()
    ctx.set_source(linear(0, -18, 0, 18, [(0, (255, 255, 255), 1), (1, (190, 220, 255), 1)]))
    ctx.fill()
    ctx.restore()
