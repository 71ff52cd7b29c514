"""Blockers, covers and collectables: everything on the board that is not a plain piece.

Each kind has its own silhouette and material so it reads at a glance: wooden crates,
translucent ice, a metal wire cage, a soap bubble, clay pots, stone colour blocks,
books, steel and granite blocks, a tin toy drum, a leather key bag, lanterns, crowns,
oyster shells with pearls, letters and gold. Where a kind loses layers, the count is
drawn so it can be counted: a crate shows one metal band per layer left, ice gets
thinner and more cracked, a cage gets a second, denser grid and a padlock.
Covers (ice, cage, bubble) fill the whole cell and leave what is under them visible.
"""

import math
import random

import cairo

from art.geometry import CELL, PIECE_SIZE, centre, radius
from paint import emboss, gloss, glossy, glow, linear, radial, soft_shadow
from palette import CLAY, GOLD, ICE, STEEL, STONE, WOOD, WOOD_DARK, rgb, shade, symbol_of, unit
from registry import drawer
from shapes import Custom, Ellipse, Polygon, RoundRect, Symbol, rounded_polygon, star_points


def cell_box(w, h, icon, fill=1.0):
    """The square a cell-sized cover or block occupies in its frame: (x, y, side)."""
    cx, cy = centre(w, h, icon)
    side = (min(w, h) * 0.9 if icon else CELL) * fill
    return cx - side / 2, cy - side / 2, side


# --- Crates -------------------------------------------------------------------------

def _nail(ctx, x, y, r=1.8):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(radial(x - r * 0.4, y - r * 0.4, 0, r * 1.4,
                          [(0, (240, 240, 245), 1), (1, (90, 90, 100), 1)]))
    ctx.fill()


@drawer("crate", PIECE_SIZE)
def draw_crate(ctx, w, h, layers=1, icon=False):
    """A wooden crate; one iron band per layer left, darker and heavier as layers grow."""
    if layers not in (1, 2, 3):
        raise ValueError("a crate has 1 to 3 layers")
    x, y, s = cell_box(w, h, icon, 0.92)
    wood = {1: (0xE0, 0xA8, 0x62), 2: WOOD, 3: (0xA8, 0x6A, 0x38)}[layers]
    box = RoundRect(x, y, s, s, s * 0.1)
    glossy(ctx, box, wood, rim=s * 0.05, highlight=False, rim_colour=shade(WOOD_DARK, -0.3))
    inset = s * 0.05
    ctx.save()
    box.path(ctx, inset)
    ctx.clip()
    planks = 4
    for i in range(planks):
        py = y + inset + i * (s - 2 * inset) / planks
        ctx.rectangle(x, py, s, 1.4)
        ctx.set_source_rgba(*unit(shade(wood, -0.45), 0.7))
        ctx.fill()
        rnd = random.Random(layers * 10 + i)
        for _ in range(3):
            gx = x + rnd.uniform(0.1, 0.8) * s
            ctx.move_to(gx, py + 4)
            ctx.curve_to(gx + 6, py + 5, gx + 10, py + 3, gx + 16, py + 5)
            ctx.set_source_rgba(*unit(shade(wood, -0.3), 0.5))
            ctx.set_line_width(0.9)
            ctx.stroke()
    ctx.restore()
    # Frame boards round the edge and, from two layers on, a cross brace.
    fw = s * 0.13
    ctx.save()
    box.path(ctx, inset)
    box.path(ctx, inset + fw)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.set_source(linear(x, y, x + s, y + s, [(0, shade(wood, 0.25), 1), (1, shade(wood, -0.2), 1)]))
    ctx.fill()
    ctx.restore()
    if layers >= 2:
        ctx.save()
        box.path(ctx, inset + fw)
        ctx.clip()
        ctx.translate(x + s / 2, y + s / 2)
        ctx.rotate(-math.pi / 4)
        ctx.rectangle(-s, -fw / 2, 2 * s, fw)
        ctx.set_source_rgba(*unit(shade(wood, -0.5), 0.5))
        ctx.fill()
        ctx.rectangle(-s, -fw / 2 + 1, 2 * s, fw - 2)
        ctx.set_source_rgba(*unit(shade(wood, 0.15)))
        ctx.fill()
        ctx.restore()
    # Iron bands: one per layer, evenly spaced.
    for i in range(layers):
        by = y + s * (i + 1) / (layers + 1) - s * 0.055
        band = RoundRect(x + inset * 0.4, by, s - inset * 0.8, s * 0.11, 1.5)
        band.path(ctx)
        ctx.set_source(linear(0, by, 0, by + s * 0.11,
                              [(0, (0xD8, 0xDE, 0xE8), 1), (0.5, (0x8A, 0x94, 0xA6), 1),
                               (1, (0x4A, 0x52, 0x62), 1)]))
        ctx.fill()
        for nx in (x + s * 0.14, x + s * 0.5, x + s * 0.86):
            _nail(ctx, nx, by + s * 0.055, s * 0.025)
    for nx, ny in ((x + s * 0.1, y + s * 0.1), (x + s * 0.9, y + s * 0.1),
                   (x + s * 0.1, y + s * 0.9), (x + s * 0.9, y + s * 0.9)):
        _nail(ctx, nx, ny, s * 0.028)
    gloss(ctx, box, inset, alpha=0.25)


# --- Ice ----------------------------------------------------------------------------

def _crack_points(rnd, x, y, length, angle):
    points = [(x, y)]
    for _ in range(4):
        angle += rnd.uniform(-0.6, 0.6)
        x += math.cos(angle) * length / 4
        y += math.sin(angle) * length / 4
        points.append((x, y))
    return points


def _crack(ctx, rnd, x, y, length, angle, width):
    _stroke_points(ctx, _crack_points(rnd, x, y, length, angle), width)


def _stroke_points(ctx, points, width, dx=0.0, dy=0.0):
    ctx.move_to(points[0][0] + dx, points[0][1] + dy)
    for px, py in points[1:]:
        ctx.line_to(px + dx, py + dy)
    ctx.set_line_width(width)
    ctx.stroke()


@drawer("ice", PIECE_SIZE)
def draw_ice(ctx, w, h, layers=1, icon=False):
    """Ice over a cell: thick and clear with three layers, thin and cracked with one."""
    if layers not in (1, 2, 3):
        raise ValueError("ice has 1 to 3 layers")
    x, y, s = cell_box(w, h, icon)
    alpha = {1: 0.42, 2: 0.55, 3: 0.7}[layers]
    bevel = {1: 3.0, 2: 5.0, 3: 7.5}[layers]
    box = RoundRect(x + 1, y + 1, s - 2, s - 2, s * 0.14)
    box.path(ctx)
    ctx.set_source(linear(x, y, x + s, y + s, [(0, (235, 250, 255), alpha + 0.15),
                                               (0.5, ICE, alpha), (1, (120, 190, 235), alpha + 0.1)]))
    ctx.fill()
    # Bevel: bright top-left edge, darker bottom-right edge; thicker ice, wider bevel.
    ctx.save()
    box.path(ctx)
    box.path(ctx, bevel)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.set_source(linear(x, y, x + s, y + s, [(0, (255, 255, 255), 0.85), (0.5, (210, 240, 255), 0.45),
                                               (1, (90, 160, 215), 0.75)]))
    ctx.fill()
    ctx.restore()
    box.path(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # Facet glints.
    ctx.save()
    box.path(ctx, bevel)
    ctx.clip()
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.move_to(x + s * 0.18, y + s * 0.62)
    ctx.line_to(x + s * 0.62, y + s * 0.18)
    ctx.line_to(x + s * 0.72, y + s * 0.18)
    ctx.line_to(x + s * 0.18, y + s * 0.72)
    ctx.close_path()
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.move_to(x + s * 0.45, y + s * 0.85)
    ctx.line_to(x + s * 0.85, y + s * 0.45)
    ctx.line_to(x + s * 0.85, y + s * 0.52)
    ctx.line_to(x + s * 0.52, y + s * 0.85)
    ctx.close_path()
    ctx.fill()
    # Cracks: none at full strength, more as layers are lost.
    rnd = random.Random(layers)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for _ in range({3: 0, 2: 3, 1: 7}[layers]):
        cx0 = x + s * rnd.uniform(0.25, 0.75)
        cy0 = y + s * rnd.uniform(0.25, 0.75)
        points = _crack_points(rnd, cx0, cy0, s * rnd.uniform(0.25, 0.45), rnd.uniform(0, 2 * math.pi))
        ctx.set_source_rgba(0.25, 0.5, 0.72, 0.7)
        _stroke_points(ctx, points, 1.0, 0.9, 0.9)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        _stroke_points(ctx, points, 1.4)
    ctx.restore()


# --- Wire cage ----------------------------------------------------------------------

def _wire(ctx, x0, y0, x1, y1, width):
    for lw, colour, alpha in ((width + 1.6, (20, 24, 34), 0.6), (width, (150, 160, 176), 1),
                              (width * 0.45, (235, 240, 248), 1)):
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.set_source_rgba(*unit(colour, alpha))
        ctx.set_line_width(lw)
        ctx.stroke()


@drawer("cage", PIECE_SIZE)
def draw_cage(ctx, w, h, layers=1, icon=False):
    """A wire cage over a cell: an open diamond mesh; with two layers denser, with a padlock."""
    if layers not in (1, 2):
        raise ValueError("a cage has 1 or 2 layers")
    x, y, s = cell_box(w, h, icon)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    step = s / (3 if layers == 1 else 4.5)
    ctx.save()
    ctx.rectangle(x + 2, y + 2, s - 4, s - 4)
    ctx.clip()
    k = -s
    while k <= s * 2:
        _wire(ctx, x + k, y, x + k + s, y + s, 2.2)
        _wire(ctx, x + k + s, y, x + k, y + s, 2.2)
        k += step
    ctx.restore()
    frame = RoundRect(x + 1.5, y + 1.5, s - 3, s - 3, 6)
    ctx.save()
    frame.path(ctx)
    frame.path(ctx, 4 if layers == 1 else 6)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.set_source(linear(x, y, x + s, y + s, [(0, (230, 236, 245), 1), (0.5, STEEL, 1), (1, (70, 80, 96), 1)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.1, 0.12, 0.18, 0.8)
    ctx.set_line_width(1)
    ctx.stroke()
    ctx.restore()
    for cx0, cy0 in ((x + 5, y + 5), (x + s - 5, y + 5), (x + 5, y + s - 5), (x + s - 5, y + s - 5)):
        _rivet(ctx, cx0, cy0, 2.2)
    if layers == 2:
        lx, ly = x + s * 0.5, y + s * 0.62
        ctx.new_sub_path()
        ctx.arc(lx, ly - s * 0.1, s * 0.1, math.pi, 0)
        ctx.set_source_rgba(0.2, 0.2, 0.25, 1)
        ctx.set_line_width(3.6)
        ctx.stroke()
        ctx.new_sub_path()
        ctx.arc(lx, ly - s * 0.1, s * 0.1, math.pi, 0)
        ctx.set_source_rgba(0.85, 0.87, 0.9, 1)
        ctx.set_line_width(2)
        ctx.stroke()
        lock = RoundRect(lx - s * 0.15, ly - s * 0.1, s * 0.3, s * 0.24, 3)
        glossy(ctx, lock, GOLD, rim=1.6, rim_colour=(120, 80, 10))
        ctx.arc(lx, ly, s * 0.035, 0, 2 * math.pi)
        ctx.set_source_rgba(0.3, 0.2, 0.05, 1)
        ctx.fill()
        ctx.rectangle(lx - 1, ly, 2, s * 0.07)
        ctx.fill()


def _rivet(ctx, x, y, r):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(radial(x - r * 0.4, y - r * 0.4, 0, r * 1.5,
                          [(0, (255, 255, 255), 1), (0.6, STEEL, 1), (1, (60, 66, 80), 1)]))
    ctx.fill()


# --- Bubble -------------------------------------------------------------------------

@drawer("bubble", PIECE_SIZE)
def draw_bubble(ctx, w, h, icon=False):
    """A soap bubble: clear in the middle, a tinted rim with a rim light, two glints."""
    cx, cy = centre(w, h, icon)
    r = (min(w, h) * 0.45) if icon else CELL * 0.5
    g = cairo.RadialGradient(cx, cy, r * 0.55, cx, cy, r)
    g.add_color_stop_rgba(0, 0.75, 0.9, 1, 0.08)
    g.add_color_stop_rgba(0.7, 0.6, 0.85, 1, 0.3)
    g.add_color_stop_rgba(0.9, 0.8, 0.7, 1, 0.75)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.95)
    ctx.arc(cx, cy, r - 0.5, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.arc(cx, cy, r - 1.2, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(1.6)
    ctx.stroke()
    # Rainbow sheen along the lower right edge.
    ctx.save()
    ctx.arc(cx, cy, r - 2, -0.2, 1.9)
    ctx.set_line_width(3)
    ctx.set_source(linear(cx + r, cy - r * 0.2, cx - r * 0.3, cy + r,
                          [(0, (255, 140, 200), 0.6), (0.5, (140, 255, 210), 0.55), (1, (140, 170, 255), 0.6)]))
    ctx.stroke()
    ctx.restore()
    ctx.save()
    ctx.translate(cx - r * 0.38, cy - r * 0.42)
    ctx.rotate(-0.7)
    ctx.scale(r * 0.28, r * 0.14)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    ctx.arc(cx + r * 0.42, cy + r * 0.42, r * 0.07, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()


# --- Pots ---------------------------------------------------------------------------

def _pot_outline(cx, cy, r):
    def path(ctx, inset):
        k = (r - inset) / r
        def p(px, py):
            return cx + px * r * k, cy + py * r * k
        ctx.move_to(*p(-0.42, -0.78))
        ctx.line_to(*p(0.42, -0.78))
        ctx.curve_to(*p(0.44, -0.6), *p(0.4, -0.56), *p(0.36, -0.5))
        ctx.curve_to(*p(1.05, -0.3), *p(1.05, 0.75), *p(0.45, 0.95))
        ctx.line_to(*p(-0.45, 0.95))
        ctx.curve_to(*p(-1.05, 0.75), *p(-1.05, -0.3), *p(-0.36, -0.5))
        ctx.curve_to(*p(-0.4, -0.56), *p(-0.44, -0.6), *p(-0.42, -0.78))
        ctx.close_path()
    return Custom(path, (cx - r, cy - r * 0.8, cx + r, cy + r * 0.95))


@drawer("pot", PIECE_SIZE)
def draw_pot(ctx, w, h, colour=None, icon=False):
    """A clay pot; a colour pot wears a band of its colour with the colour's symbol."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon, 1.0)
    pot = _pot_outline(cx, cy + r * 0.02, r)
    glossy(ctx, pot, CLAY, rim=2.4, highlight=False)
    lip = RoundRect(cx - r * 0.55, cy - r * 0.9, r * 1.1, r * 0.26, r * 0.1)
    glossy(ctx, lip, shade(CLAY, 0.1), rim=1.8, shadow=False, highlight=False)
    ctx.save()
    pot.path(ctx, 2.4)
    ctx.clip()
    if colour:
        band_y = cy - r * 0.05
        ctx.rectangle(cx - r, band_y - r * 0.32, 2 * r, r * 0.64)
        ctx.set_source(linear(0, band_y - r * 0.32, 0, band_y + r * 0.32,
                              [(0, shade(colour, 0.3), 1), (0.5, rgb(colour), 1), (1, shade(colour, -0.3), 1)]))
        ctx.fill()
        ctx.restore()
        sym = Symbol(symbol_of(colour), cx, band_y, r * 0.36)
        ctx.arc(cx, band_y, r * 0.42, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.92)
        ctx.fill()
        emboss(ctx, sym, colour, 1.0, 0.1)
    else:
        ctx.set_source_rgba(*unit(shade(CLAY, -0.35), 0.8))
        ctx.set_line_width(2.2)
        for i, yy in enumerate((cy - r * 0.18, cy + r * 0.3)):
            ctx.move_to(cx - r, yy)
            for k in range(9):
                ctx.line_to(cx - r + (k + 0.5) * r / 4, yy + (3 if (k + i) % 2 else -3))
            ctx.stroke()
        ctx.restore()
    gloss(ctx, pot, 2.4, alpha=0.45)


# --- Books --------------------------------------------------------------------------

def book_shape(ctx, x, y, bw, bh, colour, symbol=True):
    """One standing book: coloured cover, page edge on the right, gold spine bands."""
    pages = RoundRect(x + bw * 0.12, y + bh * 0.05, bw * 0.86, bh * 0.9, 2)
    pages.path(ctx)
    ctx.set_source(linear(x, 0, x + bw, 0, [(0, (240, 232, 210), 1), (1, (200, 190, 165), 1)]))
    ctx.fill()
    cover = RoundRect(x, y, bw * 0.9, bh, bw * 0.12)
    glossy(ctx, cover, colour, rim=1.8, shadow=False, highlight=False)
    ctx.set_source_rgba(*unit(GOLD))
    for yy in (y + bh * 0.12, y + bh * 0.82):
        ctx.rectangle(x + 1.5, yy, bw * 0.9 - 3, bh * 0.05)
    ctx.fill()
    if symbol and isinstance(colour, str):
        emboss(ctx, Symbol(symbol_of(colour), x + bw * 0.45, y + bh * 0.47, bw * 0.26), colour, 0.9, 0.55)
    gloss(ctx, cover, 1.8, alpha=0.45)


@drawer("book", PIECE_SIZE)
def draw_book(ctx, w, h, colour=None, icon=False):
    """A coloured book with its colour's symbol; without a colour, a small stack of books."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon)
    soft_shadow(ctx, RoundRect(cx - r * 0.7, cy - r * 0.95, r * 1.4, r * 1.9, 4))
    if colour:
        book_shape(ctx, cx - r * 0.72, cy - r * 0.95, r * 1.5, r * 1.9, colour)
        return
    for i, c in enumerate(("blue", "red", "green")):
        bw, bh = r * 0.62, r * (1.7 - 0.12 * i)
        book_shape(ctx, cx - r * 0.95 + i * r * 0.62, cy + r * 0.9 - bh, bw, bh, c, symbol=False)


# --- Colour blocks, stones, steel ---------------------------------------------------

def stone_block(ctx, x, y, s, colour, rnd_seed, cracks=0):
    box = RoundRect(x, y, s, s, s * 0.16)
    glossy(ctx, box, colour, rim=s * 0.05, highlight=False)
    ctx.save()
    box.path(ctx, s * 0.05)
    ctx.clip()
    rnd = random.Random(rnd_seed)
    for _ in range(14):
        px, py = x + rnd.uniform(0, s), y + rnd.uniform(0, s)
        ctx.arc(px, py, rnd.uniform(1, 3), 0, 2 * math.pi)
        ctx.set_source_rgba(*unit(shade(colour, -0.25), 0.35))
        ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for _ in range(cracks):
        ctx.set_source_rgba(*unit(shade(colour, -0.6), 0.9))
        _crack(ctx, rnd, x + s * rnd.uniform(0.2, 0.8), y + s * rnd.uniform(0.05, 0.3), s * 0.6,
               rnd.uniform(1.0, 2.1), 1.8)
    ctx.restore()
    # Bevel to make it a solid block.
    ctx.save()
    box.path(ctx, s * 0.05)
    box.path(ctx, s * 0.13)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.set_source(linear(x, y, x + s, y + s, [(0, (255, 255, 255), 0.45), (0.5, (255, 255, 255), 0),
                                               (1, (0, 0, 0), 0.3)]))
    ctx.fill()
    ctx.restore()
    gloss(ctx, box, s * 0.05, alpha=0.3)
    return box


@drawer("colour_block", PIECE_SIZE)
def draw_colour_block(ctx, w, h, colour=None, icon=False):
    """A fixed stone block with a gem of its colour set in the middle (any colour: a
    six-colour gem, for the target that counts every colour block)."""
    x, y, s = cell_box(w, h, icon, 0.92)
    stone_block(ctx, x, y, s, STONE, 3)
    cx, cy = x + s / 2, y + s / 2
    socket = Ellipse(cx, cy, s * 0.33, s * 0.33)
    socket.path(ctx)
    ctx.set_source_rgba(*unit(shade(STONE, -0.45)))
    ctx.fill()
    if colour is None:
        for i, name in enumerate(("red", "yellow", "green", "blue", "purple", "orange")):
            a0 = -math.pi / 2 + i * math.pi / 3
            ctx.move_to(cx, cy)
            ctx.arc(cx, cy, s * 0.27, a0, a0 + math.pi / 3)
            ctx.close_path()
            ctx.set_source_rgba(*unit(name))
            ctx.fill()
        gloss(ctx, Ellipse(cx, cy, s * 0.27, s * 0.27), 0, alpha=0.6)
        return
    sym = Symbol(symbol_of(colour), cx, cy, s * 0.27)
    glossy(ctx, sym, colour, rim=1.8, shadow=False)


@drawer("stone", PIECE_SIZE)
def draw_stone(ctx, w, h, cracks=0, tint="#9AA3B5", icon=False):
    """A plain stone block, cracked a given number of times."""
    x, y, s = cell_box(w, h, icon, 0.92)
    stone_block(ctx, x, y, s, tint, 11 + cracks, cracks)


@drawer("metal_block", PIECE_SIZE)
def draw_metal_block(ctx, w, h, icon=False):
    """A riveted steel plate: only special pieces break it."""
    x, y, s = cell_box(w, h, icon, 0.92)
    box = RoundRect(x, y, s, s, s * 0.12)
    glossy(ctx, box, STEEL, rim=s * 0.05, highlight=False, rim_colour=(0x3A, 0x44, 0x56))
    inner = RoundRect(x + s * 0.17, y + s * 0.17, s * 0.66, s * 0.66, s * 0.06)
    inner.path(ctx)
    ctx.set_source(linear(x, y, x + s, y + s, [(0, (110, 122, 140), 1), (1, (215, 224, 236), 1)]))
    ctx.fill()
    inner.path(ctx, s * 0.04)
    ctx.set_source(linear(x, y, x + s, y + s, [(0, (205, 214, 228), 1), (1, (140, 152, 170), 1)]))
    ctx.fill()
    for px, py in ((0.1, 0.1), (0.9, 0.1), (0.1, 0.9), (0.9, 0.9), (0.5, 0.1), (0.5, 0.9),
                   (0.1, 0.5), (0.9, 0.5)):
        _rivet(ctx, x + s * px, y + s * py, s * 0.04)
    ctx.save()
    inner.path(ctx, s * 0.04)
    ctx.clip()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.move_to(x + s * 0.2, y + s * 0.55)
    ctx.line_to(x + s * 0.55, y + s * 0.2)
    ctx.line_to(x + s * 0.68, y + s * 0.2)
    ctx.line_to(x + s * 0.2, y + s * 0.68)
    ctx.fill()
    ctx.restore()
    gloss(ctx, box, s * 0.05, alpha=0.3)


@drawer("fixed_box", PIECE_SIZE)
def draw_fixed_box(ctx, w, h, icon=False):
    """The indestructible box: dark granite bricks bound by a chain."""
    x, y, s = cell_box(w, h, icon, 0.94)
    box = RoundRect(x, y, s, s, s * 0.08)
    glossy(ctx, box, (0x4A, 0x4E, 0x60), rim=s * 0.05, highlight=False, rim_colour=(0x16, 0x18, 0x22))
    ctx.save()
    box.path(ctx, s * 0.05)
    ctx.clip()
    ctx.set_source_rgba(0.1, 0.1, 0.15, 0.8)
    ctx.set_line_width(1.6)
    rows = 3
    for r_ in range(rows):
        yy = y + s * (r_ + 1) / rows
        ctx.move_to(x, yy)
        ctx.line_to(x + s, yy)
        off = 0.5 if r_ % 2 else 0.0
        for k in range(3):
            xx = x + s * (k + off) / 2
            ctx.move_to(xx, yy - s / rows)
            ctx.line_to(xx, yy)
    ctx.stroke()
    ctx.restore()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for i in range(7):
        t = (i + 0.5) / 7
        lx, ly = x + s * t, y + s * t
        ctx.save()
        ctx.translate(lx, ly)
        ctx.rotate(math.pi / 4 + (math.pi / 2 if i % 2 else 0))
        ctx.scale(s * 0.085, s * 0.05)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(0.1, 0.1, 0.12, 0.9)
        ctx.set_line_width(4)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*unit((0xC8, 0xCE, 0xD8)))
        ctx.set_line_width(2.2)
        ctx.stroke()
    gloss(ctx, box, s * 0.05, alpha=0.2)


# --- The toy drum -------------------------------------------------------------------

@drawer("toy", PIECE_SIZE)
def draw_toy(ctx, w, h, icon=False):
    """A tin toy drum with sticks: a fixed blocker only special pieces break."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon)
    side = RoundRect(cx - r * 0.95, cy - r * 0.45, r * 1.9, r * 1.25, r * 0.2)
    glossy(ctx, side, (0xE2, 0x3C, 0x5A), rim=2.2, highlight=False)
    ctx.save()
    side.path(ctx, 2.2)
    ctx.clip()
    ctx.set_source_rgba(1, 0.9, 0.5, 0.95)
    ctx.set_line_width(2.4)
    for k in range(5):
        x0 = cx - r * 0.95 + k * r * 0.48
        ctx.move_to(x0, cy - r * 0.4)
        ctx.line_to(x0 + r * 0.24, cy + r * 0.72)
        ctx.line_to(x0 + r * 0.48, cy - r * 0.4)
    ctx.stroke()
    ctx.restore()
    for yy in (cy - r * 0.42, cy + r * 0.76):
        band = RoundRect(cx - r, yy - r * 0.1, r * 2, r * 0.2, r * 0.1)
        glossy(ctx, band, GOLD, rim=1.2, shadow=False, highlight=False)
    top = Ellipse(cx, cy - r * 0.5, r * 0.95, r * 0.32)
    top.path(ctx)
    ctx.set_source(linear(cx - r, 0, cx + r, 0, [(0, (255, 255, 250), 1), (1, (210, 205, 190), 1)]))
    ctx.fill()
    top.path(ctx)
    ctx.set_source_rgba(0.55, 0.45, 0.2, 1)
    ctx.set_line_width(1.5)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for sx, ex in ((-0.2, -0.85), (0.2, 0.85)):
        ctx.move_to(cx + r * sx, cy - r * 0.5)
        ctx.line_to(cx + r * ex, cy - r * 1.25)
        ctx.set_source_rgba(0.35, 0.22, 0.1, 1)
        ctx.set_line_width(4)
        ctx.stroke()
        ctx.move_to(cx + r * sx, cy - r * 0.5)
        ctx.line_to(cx + r * ex, cy - r * 1.25)
        ctx.set_source_rgba(*unit(WOOD))
        ctx.set_line_width(2.4)
        ctx.stroke()
        ctx.arc(cx + r * ex, cy - r * 1.25, r * 0.12, 0, 2 * math.pi)
        ctx.set_source_rgba(*unit((0xF8, 0xC6, 0x30)))
        ctx.fill()
    gloss(ctx, side, 2.2, alpha=0.4)


# --- Keys ---------------------------------------------------------------------------

def key_shape(ctx, cx, cy, r, angle=-0.78):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)

    def path(c, inset):
        c.new_sub_path()
        c.arc(-r * 0.55, 0, r * 0.42 - inset, 0, 2 * math.pi)
        c.close_path()
        c.new_sub_path()
        c.arc_negative(-r * 0.55, 0, max(r * 0.18 + inset, 0.5), 2 * math.pi, 0)
        c.close_path()
        c.rectangle(-r * 0.18, -r * 0.1 + inset, r * 1.08 - inset, r * 0.2 - 2 * inset)
        c.rectangle(r * 0.55, r * 0.06, r * 0.14 - inset, r * 0.28 - inset)
        c.rectangle(r * 0.76, r * 0.06, r * 0.14 - inset, r * 0.36 - inset)

    key = Custom(path, (-r, -r * 0.45, r, r * 0.45))
    glossy(ctx, key, GOLD, rim=1.5, rim_colour=(0x9A, 0x66, 0x08))
    ctx.restore()


@drawer("key", (64, 64))
def draw_key(ctx, w, h, icon=True):
    """A golden key: the key bag's token and target icon."""
    cx, cy = centre(w, h, icon)
    key_shape(ctx, cx, cy, min(w, h) * 0.46)


@drawer("key_bag", PIECE_SIZE)
def draw_key_bag(ctx, w, h, icon=False):
    """A leather bag tied at the neck, a golden key hanging on it."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon)

    def path(c, inset):
        k = (r - inset) / r
        def p(px, py):
            return cx + px * r * k, cy + py * r * k
        c.move_to(*p(-0.3, -0.55))
        c.curve_to(*p(-1.05, -0.2), *p(-1.1, 0.95), *p(0, 0.95))
        c.curve_to(*p(1.1, 0.95), *p(1.05, -0.2), *p(0.3, -0.55))
        c.curve_to(*p(0.45, -0.75), *p(0.55, -0.95), *p(0.3, -0.95))
        c.line_to(*p(-0.3, -0.95))
        c.curve_to(*p(-0.55, -0.95), *p(-0.45, -0.75), *p(-0.3, -0.55))
        c.close_path()

    bag = Custom(path, (cx - r, cy - r, cx + r, cy + r * 0.95))
    glossy(ctx, bag, (0x9C, 0x62, 0x38), rim=2.4, highlight=False)
    ctx.set_source_rgba(*unit((0xE8, 0x45, 0x3C)))
    ctx.rectangle(cx - r * 0.42, cy - r * 0.62, r * 0.84, r * 0.16)
    ctx.fill()
    ctx.set_source_rgba(*unit(shade((0x9C, 0x62, 0x38), -0.4), 0.8))
    ctx.set_line_width(1.2)
    ctx.set_dash([2.5, 2.0])
    ctx.arc(cx, cy + r * 0.35, r * 0.55, math.pi * 1.1, math.pi * 1.9)
    ctx.stroke()
    ctx.set_dash([])
    key_shape(ctx, cx + r * 0.05, cy + r * 0.32, r * 0.62, -0.5)
    gloss(ctx, bag, 2.4, alpha=0.4)


# --- Lanterns -----------------------------------------------------------------------

@drawer("lamp", PIECE_SIZE)
def draw_lamp(ctx, w, h, lit=False, icon=False):
    """The fire house: a lantern, dark and empty until lit, then glowing with a flame."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon)
    if lit:
        glow(ctx, cx, cy + r * 0.05, r * 1.15, (255, 190, 60), 0.7, 0.1)
    frame_col = (0x3E, 0x34, 0x52)
    cap = Polygon([(cx - r * 0.7, cy - r * 0.55), (cx, cy - r * 0.95), (cx + r * 0.7, cy - r * 0.55)], 3)
    glossy(ctx, cap, frame_col, rim=1.6, highlight=False)
    ctx.arc(cx, cy - r * 1.0, r * 0.13, 0, 2 * math.pi)
    ctx.set_source_rgba(*unit(frame_col))
    ctx.set_line_width(2)
    ctx.stroke()
    glass = RoundRect(cx - r * 0.55, cy - r * 0.55, r * 1.1, r * 1.25, r * 0.22)
    glass.path(ctx)
    if lit:
        ctx.set_source(radial(cx, cy + r * 0.1, 0, r * 0.9, [(0, (255, 250, 200), 1), (0.5, (255, 200, 70), 1),
                                                             (1, (240, 120, 30), 1)]))
    else:
        ctx.set_source(linear(0, cy - r * 0.5, 0, cy + r * 0.7, [(0, (120, 150, 190), 1), (1, (50, 60, 90), 1)]))
    ctx.fill()
    if lit:
        flame = Custom(lambda c, i: _flame(c, cx, cy + r * 0.1, r * 0.42), (cx - r, cy - r, cx + r, cy + r))
        flame.path(ctx)
        ctx.set_source(linear(0, cy - r * 0.4, 0, cy + r * 0.5, [(0, (255, 255, 240), 1), (1, (255, 160, 40), 1)]))
        ctx.fill()
    else:
        ctx.move_to(cx, cy + r * 0.3)
        ctx.line_to(cx, cy + r * 0.02)
        ctx.set_source_rgba(0.9, 0.9, 0.95, 0.9)
        ctx.set_line_width(2.2)
        ctx.stroke()
    ctx.set_source_rgba(*unit(frame_col))
    ctx.set_line_width(2.6)
    for xx in (cx - r * 0.55, cx, cx + r * 0.55):
        ctx.move_to(xx, cy - r * 0.55)
        ctx.line_to(xx, cy + r * 0.7)
    ctx.stroke()
    glass.path(ctx)
    ctx.set_line_width(2.2)
    ctx.stroke()
    base = RoundRect(cx - r * 0.75, cy + r * 0.62, r * 1.5, r * 0.32, r * 0.1)
    glossy(ctx, base, frame_col, rim=1.6, highlight=False, shadow=False)
    gloss(ctx, glass, 1.5, alpha=0.5)


def _flame(ctx, cx, cy, r):
    ctx.move_to(cx, cy - r * 1.1)
    ctx.curve_to(cx + r * 0.5, cy - r * 0.4, cx + r * 0.75, cy + r * 0.1, cx + r * 0.5, cy + r * 0.5)
    ctx.curve_to(cx + r * 0.25, cy + r * 0.8, cx - r * 0.25, cy + r * 0.8, cx - r * 0.5, cy + r * 0.5)
    ctx.curve_to(cx - r * 0.75, cy + r * 0.1, cx - r * 0.3, cy - r * 0.3, cx, cy - r * 1.1)
    ctx.close_path()


# --- Crowns, pearls, letters, gold --------------------------------------------------

def crown_shape(ctx, cx, cy, r):
    pts = [(cx - r * 0.95, cy + r * 0.55), (cx - r * 0.95, cy - r * 0.45), (cx - r * 0.5, cy - r * 0.05),
           (cx, cy - r * 0.75), (cx + r * 0.5, cy - r * 0.05), (cx + r * 0.95, cy - r * 0.45),
           (cx + r * 0.95, cy + r * 0.55)]
    crown = Polygon(pts, r * 0.08)
    glossy(ctx, crown, GOLD, rim=1.8, rim_colour=(0x9A, 0x66, 0x08), highlight=False)
    band = RoundRect(cx - r * 0.95, cy + r * 0.3, r * 1.9, r * 0.3, r * 0.06)
    glossy(ctx, band, shade(GOLD, -0.1), rim=1.2, shadow=False, highlight=False)
    for gx, colour in ((-0.5, "red"), (0, "blue"), (0.5, "green")):
        ctx.arc(cx + gx * r, cy + r * 0.45, r * 0.11, 0, 2 * math.pi)
        ctx.set_source(radial(cx + gx * r - r * 0.04, cy + r * 0.41, 0, r * 0.14,
                              [(0, shade(colour, 0.6), 1), (1, rgb(colour), 1)]))
        ctx.fill()
    for px, py in ((-0.95, -0.45), (0, -0.75), (0.95, -0.45)):
        ctx.arc(cx + px * r, cy + py * r, r * 0.11, 0, 2 * math.pi)
        ctx.set_source(radial(cx + px * r - r * 0.04, cy + py * r - r * 0.04, 0, r * 0.14,
                              [(0, (255, 255, 255), 1), (1, (230, 200, 240), 1)]))
        ctx.fill()
    gloss(ctx, crown, 1.8, alpha=0.5)


@drawer("crown", (64, 64))
def draw_crown(ctx, w, h, icon=True):
    cx, cy = centre(w, h, icon)
    crown_shape(ctx, cx, cy + h * 0.04, min(w, h) * 0.44)


@drawer("pearl", (56, 56))
def draw_pearl(ctx, w, h, icon=True):
    """A white pearl with a pink sheen."""
    cx, cy = centre(w, h, icon)
    r = min(w, h) * 0.4
    body = Ellipse(cx, cy, r, r)
    soft_shadow(ctx, body, 1.5, 2.5, 0.3, 3)
    body.path(ctx)
    ctx.set_source(radial(cx, cy, 0, r, [(0, (255, 255, 255), 1), (0.7, (240, 228, 240), 1),
                                         (1, (200, 180, 210), 1)], cx - r * 0.35, cy - r * 0.4))
    ctx.fill()
    gloss(ctx, body, 0, alpha=0.7)


@drawer("shell", PIECE_SIZE)
def draw_shell(ctx, w, h, open_=False, icon=False):
    """An oyster shell: closed, or open with its pearl showing."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon)
    colour = (0xF2, 0x8E, 0xB0)

    def half(c, top, inset):
        k = (r - inset) / r
        sgn = -1 if top else 1
        c.move_to(cx - r * 0.95 * k, cy)
        c.curve_to(cx - r * 0.95 * k, cy + sgn * r * 0.95 * k, cx + r * 0.95 * k, cy + sgn * r * 0.95 * k,
                   cx + r * 0.95 * k, cy)
        c.close_path()

    if open_:
        ctx.save()
        ctx.translate(0, -r * 0.2)
        top = Custom(lambda c, i: half(c, True, i), (cx - r, cy - r, cx + r, cy))
        ctx.translate(cx, cy)
        ctx.rotate(-0.1)
        ctx.translate(-cx, -cy)
        glossy(ctx, top, shade(colour, -0.1), rim=2)
        ctx.restore()
        bottom = Custom(lambda c, i: half(c, False, i), (cx - r, cy, cx + r, cy + r))
        ctx.save()
        ctx.translate(0, r * 0.1)
        glossy(ctx, bottom, colour, rim=2)
        ctx.restore()
        inside = Ellipse(cx, cy + r * 0.12, r * 0.78, r * 0.22)
        inside.path(ctx)
        ctx.set_source(linear(0, cy, 0, cy + r * 0.3, [(0, (120, 50, 80), 1), (1, (210, 120, 150), 1)]))
        ctx.fill()
        pr = r * 0.36
        pearl = Ellipse(cx, cy + r * 0.02, pr, pr)
        pearl.path(ctx)
        ctx.set_source(radial(cx, cy, 0, pr, [(0, (255, 255, 255), 1), (1, (215, 195, 225), 1)],
                              cx - pr * 0.35, cy - pr * 0.4))
        ctx.fill()
        gloss(ctx, pearl, 0, alpha=0.8)
        glow(ctx, cx + pr * 0.7, cy - pr * 0.7, r * 0.35, (255, 255, 255), 0.7)
        return
    top = Custom(lambda c, i: (half(c, True, i), half(c, False, i)), (cx - r, cy - r, cx + r, cy + r))
    glossy(ctx, top, colour, rim=2.2, highlight=False)
    ctx.save()
    top.path(ctx, 2.2)
    ctx.clip()
    ctx.set_source_rgba(*unit(shade(colour, -0.35), 0.7))
    ctx.set_line_width(1.6)
    for k in range(-3, 4):
        ctx.move_to(cx, cy + r * 0.5)
        ctx.line_to(cx + k * r * 0.35, cy - r)
    ctx.stroke()
    ctx.move_to(cx - r, cy)
    ctx.line_to(cx + r, cy)
    ctx.set_source_rgba(*unit(shade(colour, -0.5)))
    ctx.set_line_width(2.4)
    ctx.stroke()
    ctx.restore()
    gloss(ctx, top, 2.2, alpha=0.5)


@drawer("letter", PIECE_SIZE)
def draw_letter(ctx, w, h, open_=False, icon=False):
    """A letter: a sealed envelope (two layers) or an opened one with the note showing."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon)
    ew, eh = r * 1.9, r * 1.3
    x0, y0 = cx - ew / 2, cy - eh / 2 + (r * 0.2 if open_ else 0)
    paper = (0xFF, 0xF3, 0xD6)
    if open_:
        note = RoundRect(x0 + ew * 0.1, y0 - eh * 0.45, ew * 0.8, eh * 0.9, 3)
        glossy(ctx, note, (255, 255, 255), rim=1.2, rim_colour=(190, 180, 160), highlight=False)
        ctx.set_source_rgba(0.45, 0.5, 0.7, 0.8)
        ctx.set_line_width(1.4)
        for k in range(3):
            ctx.move_to(x0 + ew * 0.2, y0 - eh * 0.28 + k * eh * 0.16)
            ctx.line_to(x0 + ew * 0.8, y0 - eh * 0.28 + k * eh * 0.16)
        ctx.stroke()
        heart = Symbol("heart", cx, y0 + eh * 0.12, r * 0.18)
        glossy(ctx, heart, "red", rim=1, shadow=False)
    env = RoundRect(x0, y0, ew, eh, 4)
    glossy(ctx, env, paper, rim=1.8, rim_colour=(0xB8, 0x8E, 0x5A), highlight=False)
    ctx.set_source_rgba(*unit((0xB8, 0x8E, 0x5A)))
    ctx.set_line_width(1.6)
    ctx.move_to(x0 + 2, y0 + eh - 2)
    ctx.line_to(cx, y0 + eh * 0.5)
    ctx.line_to(x0 + ew - 2, y0 + eh - 2)
    ctx.stroke()
    if open_:
        ctx.move_to(x0 + 1, y0 + 1)
        ctx.line_to(cx, y0 - eh * 0.2)
        ctx.line_to(x0 + ew - 1, y0 + 1)
        ctx.close_path()
        ctx.set_source_rgba(*unit(shade(paper, -0.08)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*unit((0xB8, 0x8E, 0x5A)))
        ctx.stroke()
    else:
        ctx.move_to(x0 + 1, y0 + 1)
        ctx.line_to(cx, y0 + eh * 0.6)
        ctx.line_to(x0 + ew - 1, y0 + 1)
        ctx.close_path()
        ctx.set_source_rgba(*unit(shade(paper, -0.05)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*unit((0xB8, 0x8E, 0x5A)))
        ctx.stroke()
        seal = Ellipse(cx, y0 + eh * 0.58, r * 0.24, r * 0.24)
        glossy(ctx, seal, "red", rim=1.4, shadow=False)
        emboss(ctx, Symbol("heart", cx, y0 + eh * 0.58, r * 0.12), "red", 0.6, 0.3)


def gold_bar(ctx, cx, cy, bw):
    bh = bw * 0.42
    pts = [(cx - bw / 2, cy + bh / 2), (cx - bw * 0.34, cy - bh / 2), (cx + bw * 0.34, cy - bh / 2),
           (cx + bw / 2, cy + bh / 2)]
    bar = Polygon(pts, 2)
    glossy(ctx, bar, GOLD, rim=1.5, rim_colour=(0x9A, 0x66, 0x08))
    top = Polygon([(cx - bw * 0.3, cy - bh * 0.3), (cx + bw * 0.3, cy - bh * 0.3), (cx + bw * 0.36, cy + bh * 0.1),
                   (cx - bw * 0.36, cy + bh * 0.1)], 1)
    top.path(ctx)
    ctx.set_source_rgba(1, 0.96, 0.7, 0.6)
    ctx.fill()


@drawer("gold_bar", (64, 48))
def draw_gold_bar(ctx, w, h, count=1):
    """A gold bar (the gold box's token) or a little stack of three (its target icon)."""
    if count == 1:
        gold_bar(ctx, w / 2, h / 2, w * 0.85)
        return
    bw = w * 0.5
    gold_bar(ctx, w * 0.3, h * 0.7, bw)
    gold_bar(ctx, w * 0.7, h * 0.7, bw)
    gold_bar(ctx, w * 0.5, h * 0.36, bw)


@drawer("gold_box", (140, 140))
def draw_gold_box(ctx, w, h):
    """The two-by-two gold box: an open chest whose six bars are shown by the layout."""
    s = min(w, h)
    x, y = (w - s) / 2 + s * 0.04, (h - s) / 2 + s * 0.1
    bw, bh = s * 0.92, s * 0.82
    chest = RoundRect(x, y, bw, bh, s * 0.08)
    glossy(ctx, chest, WOOD, rim=3, rim_colour=shade(WOOD_DARK, -0.3), highlight=False)
    inner = RoundRect(x + bw * 0.08, y + bh * 0.08, bw * 0.84, bh * 0.84, s * 0.05)
    inner.path(ctx)
    ctx.set_source(linear(0, y, 0, y + bh, [(0, (60, 35, 20), 1), (1, (110, 70, 40), 1)]))
    ctx.fill()
    for yy in (y + bh * 0.04, y + bh * 0.9):
        band = RoundRect(x - 1, yy, bw + 2, bh * 0.08, 2)
        glossy(ctx, band, GOLD, rim=1.2, shadow=False, highlight=False)
    for xx in (x + bw * 0.04, x + bw * 0.9):
        band = RoundRect(xx, y, bw * 0.06, bh, 2)
        glossy(ctx, band, GOLD, rim=1.2, shadow=False, highlight=False)


@drawer("bookshelf", (140, 140))
def draw_bookshelf(ctx, w, h):
    """The two-by-two book shelf: a wooden case with five slots for the books."""
    s = min(w, h)
    x, y = (w - s) / 2 + s * 0.03, (h - s) / 2 + s * 0.03
    case = RoundRect(x, y, s * 0.94, s * 0.94, s * 0.06)
    glossy(ctx, case, WOOD_DARK, rim=3, highlight=False)
    for row in range(2):
        slot = RoundRect(x + s * 0.08, y + s * (0.1 + row * 0.42), s * 0.78, s * 0.34, 3)
        slot.path(ctx)
        ctx.set_source(linear(0, y, 0, y + s, [(0, (50, 28, 14), 1), (1, (90, 55, 30), 1)]))
        ctx.fill()
        ctx.rectangle(x + s * 0.06, y + s * (0.44 + row * 0.42), s * 0.82, s * 0.05)
        ctx.set_source_rgba(*unit(shade(WOOD, 0.1)))
        ctx.fill()


# --- Drop items ---------------------------------------------------------------------

@drawer("drop_item", PIECE_SIZE)
def draw_drop_item(ctx, w, h, kind="acorn", icon=False):
    """Items that must reach the bottom: an acorn, a pair of cherries or a trophy cup."""
    cx, cy = centre(w, h, icon)
    r = radius(w, h, icon)
    if kind == "acorn":
        nut = Ellipse(cx, cy + r * 0.2, r * 0.62, r * 0.72)
        glossy(ctx, nut, (0xC8, 0x7A, 0x3A), rim=2.2)
        capr = Custom(lambda c, i: (c.new_sub_path(), c.arc(cx, cy - r * 0.2, r * 0.78 - i, math.pi, 2 * math.pi),
                                    c.close_path()), (cx - r * 0.8, cy - r, cx + r * 0.8, cy - r * 0.2))
        glossy(ctx, capr, (0x8A, 0x5A, 0x2E), rim=2, shadow=False, highlight=False)
        ctx.save()
        capr.path(ctx, 2)
        ctx.clip()
        ctx.set_source_rgba(*unit((0x5E, 0x3A, 0x1A), 0.8))
        ctx.set_line_width(1.2)
        for k in range(-4, 5):
            ctx.move_to(cx + k * r * 0.2 - r * 0.3, cy - r)
            ctx.line_to(cx + k * r * 0.2 + r * 0.3, cy - r * 0.2)
            ctx.move_to(cx + k * r * 0.2 + r * 0.3, cy - r)
            ctx.line_to(cx + k * r * 0.2 - r * 0.3, cy - r * 0.2)
        ctx.stroke()
        ctx.restore()
        ctx.move_to(cx, cy - r * 0.95)
        ctx.line_to(cx + r * 0.12, cy - r * 1.2)
        ctx.set_source_rgba(*unit((0x5E, 0x3A, 0x1A)))
        ctx.set_line_width(3)
        ctx.stroke()
    elif kind == "cherry":
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(*unit((0x4A, 0x8A, 0x2A)))
        ctx.set_line_width(2.6)
        ctx.move_to(cx - r * 0.45, cy + r * 0.2)
        ctx.curve_to(cx - r * 0.3, cy - r * 0.5, cx, cy - r * 0.9, cx + r * 0.2, cy - r * 1.0)
        ctx.move_to(cx + r * 0.45, cy + r * 0.3)
        ctx.curve_to(cx + r * 0.4, cy - r * 0.3, cx + r * 0.3, cy - r * 0.8, cx + r * 0.2, cy - r * 1.0)
        ctx.stroke()
        leaf = Symbol("leaf", cx + r * 0.45, cy - r * 0.85, r * 0.3)
        glossy(ctx, leaf, "green", rim=1.2, shadow=False)
        for bx, by in ((-0.45, 0.45), (0.45, 0.55)):
            ball = Ellipse(cx + bx * r, cy + by * r, r * 0.45, r * 0.45)
            glossy(ctx, ball, (0xD0, 0x1E, 0x3C), rim=2)
    elif kind == "cup":
        cup = Custom(lambda c, i: _cup(c, cx, cy, r - i), (cx - r, cy - r, cx + r, cy + r))
        ctx.save()
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for sgn in (-1, 1):
            ctx.new_sub_path()
            ctx.arc(cx + sgn * r * 0.7, cy - r * 0.35, r * 0.28, 0, 2 * math.pi)
            ctx.set_source_rgba(*unit((0x9A, 0x66, 0x08)))
            ctx.set_line_width(r * 0.16)
            ctx.stroke()
            ctx.arc(cx + sgn * r * 0.7, cy - r * 0.35, r * 0.28, 0, 2 * math.pi)
            ctx.set_source_rgba(*unit(GOLD))
            ctx.set_line_width(r * 0.08)
            ctx.stroke()
        ctx.restore()
        glossy(ctx, cup, GOLD, rim=2.2, rim_colour=(0x9A, 0x66, 0x08))
        pts = [(cx + x * r * 0.28, cy - r * 0.3 + y * r * 0.28) for x, y in star_points(5, 1.0, 0.5)]
        rounded_polygon(ctx, pts, 0.5)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill()
    else:
        raise ValueError("unknown drop item %r" % kind)


def _cup(ctx, cx, cy, r):
    ctx.move_to(cx - r * 0.62, cy - r * 0.8)
    ctx.line_to(cx + r * 0.62, cy - r * 0.8)
    ctx.curve_to(cx + r * 0.62, cy + r * 0.05, cx + r * 0.3, cy + r * 0.25, cx + r * 0.12, cy + r * 0.35)
    ctx.line_to(cx + r * 0.12, cy + r * 0.6)
    ctx.line_to(cx + r * 0.5, cy + r * 0.72)
    ctx.line_to(cx + r * 0.5, cy + r * 0.92)
    ctx.line_to(cx - r * 0.5, cy + r * 0.92)
    ctx.line_to(cx - r * 0.5, cy + r * 0.72)
    ctx.line_to(cx - r * 0.12, cy + r * 0.6)
    ctx.line_to(cx - r * 0.12, cy + r * 0.35)
    ctx.curve_to(cx - r * 0.3, cy + r * 0.25, cx - r * 0.62, cy + r * 0.05, cx - r * 0.62, cy - r * 0.8)
    ctx.close_path()
