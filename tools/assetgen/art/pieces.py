"""Plain pieces and the special pieces, with their hint faces and target icons.

A plain piece is its colour's silhouette (heart, star, drop, leaf, gem, circle) with the
same symbol embossed in the middle, so shape alone tells the colours apart. The hint
faces swap the emblem for a white mark of the special piece the group would make. The
specials are colour-neutral: a silver capsule with a double arrow for the line piece, a
dark round bomb with a lit fuse, and a glossy six-colour ball for the colour piece
(which also comes in each colour, ringed and centred with that colour's symbol). Time
bombs and chameleons keep their colour's silhouette, because they match with plain
pieces of that colour.
"""

import math

import cairo

from art.geometry import FACE_SIZE, PIECE_SIZE, centre, face_centre, face_radius, radius
from paint import (double_arrow_path, emboss, gloss, glossy, glow, inner_shade, linear,
                   radial, soft_shadow)
from palette import GAME_COLOURS, rgb, shade, symbol_of, unit
from registry import drawer
from shapes import Ellipse, RoundRect, Symbol, rounded_polygon, star_points


def face_shadow(ctx, body, r):
    """The drop shadow of a face: tighter than the other pieces' so it ends in the frame."""
    scale = r / 28.0
    soft_shadow(ctx, body, 1.6 * scale, 2.2 * scale, spread=2.4 * scale)


def plain_body(ctx, cx, cy, r, colour, emblem=True):
    """The silhouette body of a colour with its embossed emblem and gloss."""
    sym = symbol_of(colour)
    body = Symbol(sym, cx, cy, r)
    face_shadow(ctx, body, r)
    glossy(ctx, body, colour, rim=max(2.2, r * 0.085), shadow=False, highlight=False)
    if emblem:
        dy = {"heart": -0.06, "drop": 0.12, "diamond": -0.08, "star": 0.04}.get(sym, 0)
        emboss(ctx, Symbol(sym, cx, cy + r * dy, r * 0.4), colour, depth=max(1.0, r * 0.04))
    gloss(ctx, body, max(2.2, r * 0.085))
    return body


def _mark_outline(ctx, draw_path, width):
    """White mark with a soft dark edge, readable on any body colour."""
    ctx.save()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    draw_path()
    ctx.set_source_rgba(0.1, 0.1, 0.2, 0.55)
    ctx.set_line_width(width)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill()
    ctx.restore()


def hint_mark(ctx, cx, cy, r, mark):
    if mark == "line":
        _mark_outline(ctx, lambda: double_arrow_path(ctx, cx, cy, r * 1.25, r * 0.2, r * 0.5, r * 0.34),
                      r * 0.12)
    elif mark == "bomb":
        def bomb():
            ctx.new_sub_path()
            ctx.arc(cx - r * 0.06, cy + r * 0.08, r * 0.34, 0, 2 * math.pi)
            ctx.rectangle(cx + r * 0.06, cy - r * 0.44, r * 0.2, r * 0.2)
        ctx.save()
        _mark_outline(ctx, bomb, r * 0.12)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.set_line_width(r * 0.07)
        ctx.move_to(cx + r * 0.16, cy - r * 0.44)
        ctx.curve_to(cx + r * 0.2, cy - r * 0.62, cx + r * 0.38, cy - r * 0.6, cx + r * 0.42, cy - r * 0.7)
        ctx.stroke()
        ctx.restore()
    elif mark == "star":
        pts = [(cx + x * r * 0.5, cy + y * r * 0.5) for x, y in star_points(4, 1.0, 0.32, -math.pi / 2)]
        _mark_outline(ctx, lambda: rounded_polygon(ctx, pts, r * 0.05), r * 0.12)
        pts2 = [(cx + r * 0.4 + x * r * 0.18, cy - r * 0.38 + y * r * 0.18)
                for x, y in star_points(4, 1.0, 0.35, -math.pi / 2)]
        _mark_outline(ctx, lambda: rounded_polygon(ctx, pts2, r * 0.02), r * 0.08)
    elif mark is not None:
        raise ValueError("unknown hint mark %r" % mark)


@drawer("piece", FACE_SIZE)
def draw_piece(ctx, w, h, colour, mark=None, icon=False):
    """A plain piece; with a mark it is the hint face of a group that makes a special."""
    cx, cy = face_centre(w, h, icon)
    r = face_radius(w, h, icon)
    plain_body(ctx, cx, cy, r, colour, emblem=mark is None)
    if mark:
        hint_mark(ctx, cx, cy + (r * 0.05 if symbol_of(colour) == "drop" else 0), r, mark)
        gloss(ctx, Symbol(symbol_of(colour), cx, cy, r), r * 0.085, alpha=0.35)


def clock_plate(ctx, cx, cy, pr):
    """The white dial where a time bomb shows its moves left."""
    soft_shadow(ctx, Ellipse(cx, cy, pr, pr), 1, 1.5, 0.4, 2.5)
    ctx.arc(cx, cy, pr, 0, 2 * math.pi)
    ctx.set_source_rgba(*unit((0x2A, 0x2A, 0x3A)))
    ctx.fill()
    ctx.arc(cx, cy, pr * 0.84, 0, 2 * math.pi)
    ctx.set_source(radial(cx - pr * 0.3, cy - pr * 0.3, 0, pr * 1.1,
                          [(0, (255, 255, 255), 1), (1, (215, 220, 232), 1)]))
    ctx.fill()
    ctx.set_source_rgba(0.2, 0.2, 0.3, 0.7)
    ctx.set_line_width(max(1.0, pr * 0.07))
    for i in range(12):
        a = i * math.pi / 6
        ctx.move_to(cx + math.cos(a) * pr * 0.66, cy + math.sin(a) * pr * 0.66)
        ctx.line_to(cx + math.cos(a) * pr * 0.76, cy + math.sin(a) * pr * 0.76)
    ctx.stroke()


def fuse(ctx, x0, y0, x1, y1, spark=True, size=1.0):
    ctx.save()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(*unit((0x6B, 0x4A, 0x2A)))
    ctx.set_line_width(3.2 * size)
    ctx.move_to(x0, y0)
    ctx.curve_to(x0 + (x1 - x0) * 0.2, y0 - 6 * size, x1 - (x1 - x0) * 0.4, y1 + 4 * size, x1, y1)
    ctx.stroke()
    ctx.set_source_rgba(*unit((0xC9, 0xA0, 0x6A)))
    ctx.set_line_width(1.2 * size)
    ctx.set_dash([2 * size, 2 * size])
    ctx.move_to(x0, y0)
    ctx.curve_to(x0 + (x1 - x0) * 0.2, y0 - 6 * size, x1 - (x1 - x0) * 0.4, y1 + 4 * size, x1, y1)
    ctx.stroke()
    ctx.restore()
    if spark:
        glow(ctx, x1, y1, 10 * size, (255, 170, 40), 1.0, 0.2)
        ctx.set_source_rgba(1, 1, 0.85, 1)
        pts = [(x1 + x * 6 * size, y1 + y * 6 * size) for x, y in star_points(4, 1.0, 0.25, 0.3)]
        rounded_polygon(ctx, pts, 0.5)
        ctx.fill()


@drawer("time_bomb", FACE_SIZE)
def draw_time_bomb(ctx, w, h, colour=None, icon=False):
    """A coloured piece carrying a dial for its move counter (grey when colour is None)."""
    cx, cy = face_centre(w, h, icon)
    r = face_radius(w, h, icon, 0.96)
    if colour is None:
        body = Ellipse(cx, cy, r * 0.92, r * 0.92)
        glossy(ctx, body, (0x5C, 0x64, 0x78), highlight=False)
        gloss(ctx, body, 2.4)
    else:
        plain_body(ctx, cx, cy, r, colour, emblem=False)
    fuse(ctx, cx + r * 0.35, cy - r * 0.62, cx + r * 0.7, cy - r * 0.95, size=r / 31)
    clock_plate(ctx, cx, cy + r * 0.06, r * 0.5)


@drawer("chameleon", FACE_SIZE)
def draw_chameleon(ctx, w, h, colour, icon=False):
    """A piece that changes colour: its silhouette with scale stripes and turning arrows.
    It is the coat a chameleon wears over the plain face of its colour, so it has that
    face's frame, body and shadow."""
    cx, cy = face_centre(w, h, icon)
    r = face_radius(w, h, icon)
    sym = symbol_of(colour)
    body = Symbol(sym, cx, cy, r)
    face_shadow(ctx, body, r)
    glossy(ctx, body, colour, shadow=False, highlight=False)
    ctx.save()
    body.path(ctx, 2.6)
    ctx.clip()
    ctx.set_source_rgba(*unit(shade(colour, 0.35), 0.55))
    for i in range(-4, 5):
        x = cx + i * r * 0.42
        ctx.move_to(x - r, cy - r * 1.2)
        ctx.line_to(x - r + r * 0.18, cy - r * 1.2)
        ctx.line_to(x + r + r * 0.18, cy + r * 1.2)
        ctx.line_to(x + r, cy + r * 1.2)
        ctx.close_path()
    ctx.fill()
    ctx.restore()
    rr = r * 0.42
    ctx.save()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for start in (0.15, math.pi + 0.15):
        def arc_arrow(start=start):
            ctx.new_path()
            ctx.arc(cx, cy, rr, start, start + 2.2)
        ctx.set_source_rgba(0.1, 0.1, 0.2, 0.5)
        ctx.set_line_width(r * 0.22)
        arc_arrow()
        ctx.stroke()
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.set_line_width(r * 0.12)
        arc_arrow()
        ctx.stroke()
        a = start + 2.2
        tx, ty = cx + math.cos(a) * rr, cy + math.sin(a) * rr
        dx, dy = -math.sin(a), math.cos(a)
        nx, ny = math.cos(a), math.sin(a)
        hw = r * 0.17
        ctx.move_to(tx + dx * hw * 1.4, ty + dy * hw * 1.4)
        ctx.line_to(tx + nx * hw, ty + ny * hw)
        ctx.line_to(tx - nx * hw, ty - ny * hw)
        ctx.close_path()
        ctx.set_source_rgba(0.1, 0.1, 0.2, 0.5)
        ctx.set_line_width(r * 0.08)
        ctx.stroke_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.fill()
    ctx.restore()
    gloss(ctx, body, 2.6)


@drawer("line_piece", PIECE_SIZE)
def draw_line_piece(ctx, w, h, vertical=False, icon=False):
    """The line piece: a silver capsule along its row or column with a bold double arrow."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon)
    long_, short = r * 1.95, r * 1.35
    bw, bh = (short, long_) if vertical else (long_, short)
    body = RoundRect(cx - bw / 2, cy - bh / 2, bw, bh, short * 0.48)
    glossy(ctx, body, (0xCF, 0xDD, 0xF2), rim=2.6, highlight=False, rim_colour=(0x3E, 0x55, 0x85))
    ctx.save()
    body.path(ctx, 2.6)
    ctx.clip()
    ctx.set_source_rgba(0.35, 0.55, 0.95, 0.18)
    for i in (-1, 0, 1):
        off = i * short * 0.28
        if vertical:
            ctx.rectangle(cx + off - 1, cy - bh / 2, 2, bh)
        else:
            ctx.rectangle(cx - bw / 2, cy + off - 1, bw, 2)
    ctx.fill()
    ctx.restore()

    def arrow():
        double_arrow_path(ctx, cx, cy, long_ * 0.92, short * 0.22, short * 0.62, short * 0.36, vertical)

    ctx.save()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    arrow()
    ctx.set_source_rgba(*unit((0x7A, 0x2A, 0x10)))
    ctx.set_line_width(r * 0.14)
    ctx.stroke_preserve()
    if vertical:
        ctx.set_source(linear(cx - short / 3, 0, cx + short / 3, 0,
                              [(0, (255, 236, 120), 1), (1, (255, 120, 30), 1)]))
    else:
        ctx.set_source(linear(0, cy - short / 3, 0, cy + short / 3,
                              [(0, (255, 236, 120), 1), (1, (255, 120, 30), 1)]))
    ctx.fill()
    ctx.restore()
    gloss(ctx, body, 2.6, alpha=0.55)


def bomb_ball(ctx, cx, cy, r, spark=True):
    body = Ellipse(cx, cy + r * 0.08, r * 0.86, r * 0.86)
    glossy(ctx, body, (0x3A, 0x40, 0x5C), rim_colour=(0x12, 0x14, 0x22), light=0.3)
    cap = RoundRect(cx + r * 0.22, cy - r * 0.86, r * 0.42, r * 0.34, r * 0.08)
    ctx.save()
    ctx.translate(cx + r * 0.43, cy - r * 0.69)
    ctx.rotate(0.6)
    ctx.translate(-(cx + r * 0.43), -(cy - r * 0.69))
    glossy(ctx, cap, (0xB8, 0xC0, 0xD0), rim=1.4, shadow=False)
    ctx.restore()
    fuse(ctx, cx + r * 0.55, cy - r * 0.85, cx + r * 0.86, cy - r * 1.18, spark, r / 31)


@drawer("bomb_piece", PIECE_SIZE)
def draw_bomb_piece(ctx, w, h, icon=False):
    """The bomb piece: a round dark bomb with a lit fuse."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon, 0.92)
    bomb_ball(ctx, cx, cy, r)


@drawer("colour_piece", PIECE_SIZE)
def draw_colour_piece(ctx, w, h, colour=None, icon=False):
    """The colour piece: a ball of the six colours; per colour, ringed and centred in it."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon, 0.95)
    body = Ellipse(cx, cy, r, r)
    soft_shadow(ctx, body)
    ring = shade(colour, -0.3) if colour else (0x40, 0x30, 0x60)
    body.path(ctx)
    ctx.set_source_rgba(*unit(ring))
    ctx.fill()
    inner = r - (r * 0.16 if colour else 2.6)
    ctx.save()
    ctx.arc(cx, cy, inner, 0, 2 * math.pi)
    ctx.clip()
    for i, name in enumerate(GAME_COLOURS):
        a0 = -math.pi / 2 + i * math.pi / 3
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, inner + 1, a0, a0 + math.pi / 3)
        ctx.close_path()
        ctx.set_source(radial(cx - r * 0.3, cy - r * 0.3, 0, r * 1.3,
                              [(0, shade(name, 0.5), 1), (0.5, rgb(name), 1), (1, shade(name, -0.2), 1)]))
        ctx.fill()
    ctx.restore()
    if colour:
        ctx.arc(cx, cy, inner, 0, 2 * math.pi)
        ctx.set_source_rgba(*unit(shade(colour, 0.2)))
        ctx.set_line_width(r * 0.09)
        ctx.stroke()
    inner_shade(ctx, body, 2)
    if colour:
        core = Symbol(symbol_of(colour), cx, cy, r * 0.38)
        ctx.arc(cx, cy, r * 0.44, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill()
        emboss(ctx, core, colour, 1.0, 0.2)
    else:
        pts = [(cx + x * r * 0.42, cy + y * r * 0.42) for x, y in star_points(5, 1.0, 0.5)]
        ctx.save()
        rounded_polygon(ctx, pts, r * 0.04)
        ctx.set_source_rgba(0.2, 0.1, 0.3, 0.5)
        ctx.set_line_width(r * 0.1)
        ctx.stroke_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.97)
        ctx.fill()
        ctx.restore()
    gloss(ctx, body, 2, alpha=0.65)


@drawer("transparent", (70, 70))
def draw_transparent(ctx, w, h):
    """Nothing at all: the frame of pieces that show an animation instead."""


@drawer("line_mark", (80, 80))
def draw_line_mark(ctx, w, h):
    """The line-pieces target: crossed double arrows on a silver disc."""
    cx, cy = w / 2, h / 2
    r = min(w, h) * 0.44
    body = Ellipse(cx, cy, r, r)
    glossy(ctx, body, (0xCF, 0xDD, 0xF2), rim_colour=(0x3E, 0x55, 0x85), highlight=False)
    for vertical in (False, True):
        def arrow(vertical=vertical):
            double_arrow_path(ctx, cx, cy, r * 1.55, r * 0.2, r * 0.52, r * 0.34, vertical)
        ctx.save()
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        arrow()
        ctx.set_source_rgba(*unit((0x7A, 0x2A, 0x10)))
        ctx.set_line_width(r * 0.12)
        ctx.stroke_preserve()
        ctx.set_source(linear(0, cy - r, 0, cy + r, [(0, (255, 236, 120), 1), (1, (255, 120, 30), 1)]))
        ctx.fill()
        ctx.restore()
    gloss(ctx, body, 2.6, alpha=0.5)
