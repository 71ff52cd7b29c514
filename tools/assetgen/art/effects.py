"""Effect sprites and particle pictures: soft sparks, stars, rays, flashes and shards.

Effect sprites are drawn white or near-white with a bright centre and a fully
transparent edge, so they look additive on any background and take the tint of the
node that shows them (an explosion tints its sparks with the piece's colour). The
particle pictures are small, solid fragments of the thing that broke: a shard of each
colour's shape, clay, wood, wire, gold, ice, paper and a burst bubble.
"""

import math
import random

import cairo

from paint import glossy, glow, linear, radial
from palette import CLAY, GOLD, ICE, WOOD, shade, symbol_of, unit
from registry import drawer
from shapes import Custom, Polygon, Symbol, rounded_polygon, star_points


@drawer("spark", (32, 32))
def draw_spark(ctx, w, h, colour="#FFFFFF"):
    glow(ctx, w / 2, h / 2, min(w, h) / 2, colour, 1.0, 0.12)


@drawer("star_sprite", (48, 48))
def draw_star_sprite(ctx, w, h, points=4, colour="#FFFFFF"):
    """A twinkle: a glow with sharp, thin rays."""
    glow(ctx, w / 2, h / 2, min(w, h) * 0.3, colour, 0.8)
    pts = [(w / 2 + x * w / 2, h / 2 + y * h / 2) for x, y in star_points(points, 1.0, 0.14)]
    rounded_polygon(ctx, pts, 0.5)
    ctx.set_source(radial(w / 2, h / 2, 0, w / 2, [(0, (255, 255, 255), 1), (0.6, (255, 255, 255), 0.7),
                                                 (1, (255, 255, 255), 0)]))
    ctx.fill()


@drawer("ray", (32, 256))
def draw_ray(ctx, w, h):
    """A vertical beam: bright core fading to nothing at both sides and both ends."""
    ctx.push_group()
    ctx.set_source(linear(0, 0, w, 0, [(0, (255, 255, 255), 0), (0.5, (255, 255, 255), 1),
                                       (1, (255, 255, 255), 0)]))
    ctx.paint()
    ctx.pop_group_to_source()
    ctx.mask(linear(0, 0, 0, h, [(0, (0, 0, 0), 0), (0.2, (0, 0, 0), 1), (0.8, (0, 0, 0), 1),
                                 (1, (0, 0, 0), 0)]))


@drawer("beam", (256, 48))
def draw_beam(ctx, w, h):
    """The line piece's blast along a row: a hot white core in a soft halo (horizontal)."""
    fade = linear(0, 0, w, 0, [(0, (0, 0, 0), 0), (0.12, (0, 0, 0), 1), (0.88, (0, 0, 0), 1),
                               (1, (0, 0, 0), 0)])
    ctx.push_group()
    for frac, alpha in ((1.0, 0.35), (0.55, 0.7), (0.22, 1.0)):
        bh = h * frac
        ctx.rectangle(0, (h - bh) / 2, w, bh)
        ctx.set_source(linear(0, (h - bh) / 2, 0, (h + bh) / 2,
                              [(0, (255, 255, 255), 0), (0.5, (255, 255, 255), alpha),
                               (1, (255, 255, 255), 0)]))
        ctx.fill()
    ctx.pop_group_to_source()
    ctx.mask(fade)


@drawer("lightning", (128, 40))
def draw_lightning(ctx, w, h, seed=7):
    """A zig-zag bolt along x, for the colour piece's strikes (scaled to length)."""
    rnd = random.Random(seed)
    pts = [(0, h / 2)]
    for i in range(1, 8):
        pts.append((w * i / 8, h / 2 + rnd.uniform(-h * 0.32, h * 0.32)))
    pts.append((w, h / 2))
    for width, alpha in ((10, 0.25), (5, 0.6), (2, 1.0)):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(1, 1, 1, alpha)
        ctx.set_line_width(width)
        ctx.stroke()


@drawer("flash", (128, 128))
def draw_flash(ctx, w, h):
    """A round burst of light for explosions."""
    glow(ctx, w / 2, h / 2, min(w, h) / 2, (255, 250, 220), 1.0, 0.25)


@drawer("ring", (128, 128))
def draw_ring(ctx, w, h):
    """A shock-wave ring: a soft band, transparent inside and out."""
    r = min(w, h) / 2
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, r)
    g.add_color_stop_rgba(0, 1, 1, 1, 0)
    g.add_color_stop_rgba(0.6, 1, 1, 1, 0)
    g.add_color_stop_rgba(0.82, 1, 1, 1, 0.9)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()


@drawer("rays", (256, 256))
def draw_rays(ctx, w, h, count=12):
    """A sunburst of soft rays, spun behind won stars and rewards."""
    cx, cy, r = w / 2, h / 2, min(w, h) / 2
    ctx.save()
    for i in range(count):
        a = i * 2 * math.pi / count
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, r, a - 0.09, a + 0.09)
        ctx.close_path()
    ctx.clip()
    ctx.set_source(radial(cx, cy, 0, r, [(0, (255, 255, 230), 0.9), (0.6, (255, 240, 180), 0.35),
                                         (1, (255, 240, 180), 0)]))
    ctx.paint()
    ctx.restore()


@drawer("smoke", (64, 64))
def draw_smoke(ctx, w, h):
    """A puff for crates and blocks breaking."""
    rnd = random.Random(3)
    for _ in range(6):
        x, y = w / 2 + rnd.uniform(-10, 10), h / 2 + rnd.uniform(-10, 10)
        rr = rnd.uniform(12, 20)
        ctx.arc(x, y, rr, 0, 2 * math.pi)
        ctx.set_source(radial(x, y, 0, rr, [(0, (255, 255, 255), 0.35), (1, (255, 255, 255), 0)]))
        ctx.fill()


@drawer("dim_cell", (70, 70))
def draw_dim_cell(ctx, w, h):
    """The tutorial's darkening over every cell the player should not touch."""
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgba(0.02, 0.03, 0.1, 0.62)
    ctx.fill()


@drawer("hand", (80, 96))
def draw_hand(ctx, w, h):
    """The tutorial's pointing hand (its fingertip at the top left)."""
    def path(c, inset):
        k = 1 - inset / 40
        def p(x, y):
            return 14 + (x - 14) * k, 8 + (y - 8) * k
        c.move_to(*p(14, 8))
        c.curve_to(*p(20, 2), *p(28, 6), *p(28, 14))
        c.line_to(*p(28, 40))
        c.curve_to(*p(34, 34), *p(42, 36), *p(44, 42))
        c.curve_to(*p(50, 38), *p(58, 40), *p(58, 48))
        c.curve_to(*p(64, 45), *p(72, 48), *p(72, 56))
        c.line_to(*p(72, 70))
        c.curve_to(*p(72, 84), *p(62, 92), *p(48, 92))
        c.line_to(*p(36, 92))
        c.curve_to(*p(24, 92), *p(16, 84), *p(10, 72))
        c.line_to(*p(2, 54))
        c.curve_to(*p(0, 46), *p(8, 42), *p(14, 50))
        c.line_to(*p(14, 14))
        c.close_path()
    hand = Custom(path, (0, 0, 74, 94))
    glossy(ctx, hand, (0xFF, 0xE0, 0xC4), rim=2.4, rim_colour=(0x6A, 0x3E, 0x2A))
    ctx.set_source_rgba(0.55, 0.35, 0.25, 0.7)
    ctx.set_line_width(1.5)
    for x in (44, 58):
        ctx.move_to(x, 48)
        ctx.line_to(x, 60)
    ctx.stroke()


# --- Particle pictures (standalone files) --------------------------------------------

@drawer("shard", (28, 28))
def draw_shard(ctx, w, h, colour):
    """A small glossy fragment of a piece: its colour's own silhouette."""
    body = Symbol(symbol_of(colour), w / 2, h / 2, min(w, h) * 0.42)
    glossy(ctx, body, colour, rim=1.4, shadow=False)


def _chip(ctx, w, h, colour, points, rim=1.2):
    poly = Polygon([(w * x, h * y) for x, y in points], 1.5)
    glossy(ctx, poly, colour, rim=rim, shadow=False)


@drawer("clay_chip", (28, 28))
def draw_clay_chip(ctx, w, h):
    _chip(ctx, w, h, CLAY, [(0.1, 0.3), (0.6, 0.08), (0.92, 0.45), (0.7, 0.9), (0.2, 0.78)])


@drawer("splinter", (36, 16))
def draw_splinter(ctx, w, h):
    _chip(ctx, w, h, WOOD, [(0.02, 0.5), (0.3, 0.1), (0.98, 0.3), (0.7, 0.9), (0.2, 0.85)])
    ctx.move_to(w * 0.15, h * 0.5)
    ctx.line_to(w * 0.85, h * 0.45)
    ctx.set_source_rgba(*unit(shade(WOOD, -0.4), 0.7))
    ctx.set_line_width(1)
    ctx.stroke()


@drawer("wire_bit", (28, 28))
def draw_wire_bit(ctx, w, h):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for width, colour in ((4, (40, 44, 56)), (2.4, (190, 198, 210))):
        ctx.move_to(w * 0.15, h * 0.8)
        ctx.curve_to(w * 0.3, h * 0.2, w * 0.7, h * 0.9, w * 0.85, h * 0.2)
        ctx.set_source_rgba(*unit(colour))
        ctx.set_line_width(width)
        ctx.stroke()


@drawer("gold_fleck", (28, 28))
def draw_gold_fleck(ctx, w, h):
    pts = [(w / 2 + x * w * 0.45, h / 2 + y * h * 0.45) for x, y in star_points(5, 1.0, 0.5)]
    star = Polygon(pts, 1.5)
    glossy(ctx, star, GOLD, rim=1.2, shadow=False, rim_colour=(0x9A, 0x66, 0x08))


@drawer("ice_chip", (28, 28))
def draw_ice_chip(ctx, w, h):
    poly = Polygon([(w * 0.2, h * 0.1), (w * 0.85, h * 0.3), (w * 0.7, h * 0.92), (w * 0.1, h * 0.7)], 1)
    poly.path(ctx)
    ctx.set_source(linear(0, 0, w, h, [(0, (255, 255, 255), 0.95), (1, ICE, 0.75)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(1)
    ctx.stroke()


@drawer("paper_bit", (28, 28))
def draw_paper_bit(ctx, w, h):
    poly = Polygon([(w * 0.1, h * 0.2), (w * 0.9, h * 0.1), (w * 0.8, h * 0.85), (w * 0.2, h * 0.9)], 1)
    glossy(ctx, poly, (0xFF, 0xF3, 0xD6), rim=1, shadow=False, rim_colour=(0xB8, 0x8E, 0x5A))
    ctx.set_source_rgba(0.5, 0.55, 0.75, 0.8)
    ctx.set_line_width(1)
    for k in (0.4, 0.6):
        ctx.move_to(w * 0.25, h * k)
        ctx.line_to(w * 0.75, h * k)
    ctx.stroke()


@drawer("bubble_drop", (24, 24))
def draw_bubble_drop(ctx, w, h):
    r = min(w, h) * 0.42
    ctx.arc(w / 2, h / 2, r, 0, 2 * math.pi)
    ctx.set_source(radial(w / 2, h / 2, 0, r, [(0, (200, 235, 255), 0.1), (0.8, (200, 235, 255), 0.5),
                                               (1, (255, 255, 255), 0.9)]))
    ctx.fill()
    ctx.arc(w / 2 - r * 0.35, h / 2 - r * 0.35, r * 0.2, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill()
