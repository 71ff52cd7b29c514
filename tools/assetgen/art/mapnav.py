"""The level map and its chapter overview: landmarks, roads, badges and map buttons.

Each chapter of the overview has a landmark (a candy castle, a lighthouse, a windmill,
a mushroom house and a volcano, in that order, repeating) on a grassy round badge, a
road piece that is golden when the chapter is open and grey stone when it is locked,
and a plaque with its last level. The background slice tiles vertically without a seam.
"""

import math
import random

import cairo

from art.ui import star_shape
from paint import gloss, glossy, glow, linear, radial
from palette import GOLD, shade, unit
from registry import drawer
from shapes import Custom, Ellipse, Polygon, RoundRect


def _badge(ctx, w, h):
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.46
    body = Ellipse(cx, cy, r, r)
    glossy(ctx, body, (0x8E, 0xDC, 0xFF), rim=3, rim_colour=(0x2A, 0x6A, 0xB0), highlight=False)
    ctx.save()
    body.path(ctx, 3)
    ctx.clip()
    hill = Ellipse(cx, cy + r * 0.95, r * 1.3, r * 0.6)
    hill.path(ctx)
    ctx.set_source(linear(0, cy + r * 0.3, 0, cy + r, [(0, (0x7C, 0xD6, 0x4A), 1), (1, (0x3A, 0x9A, 0x2A), 1)]))
    ctx.fill()
    ctx.restore()
    return cx, cy, r


def _castle(ctx, cx, cy, r):
    for dx, th in ((-0.42, 0.75), (0.42, 0.75), (0, 1.0)):
        tw = r * 0.34
        tower = RoundRect(cx + dx * r - tw / 2, cy - th * r * 0.55, tw, th * r * 0.55 + r * 0.45, 2)
        glossy(ctx, tower, (0xFF, 0xB8, 0xD8), rim=1.5, shadow=False, highlight=False)
        roof = Polygon([(cx + dx * r - tw * 0.7, cy - th * r * 0.55), (cx + dx * r, cy - th * r * 0.55 - r * 0.4),
                        (cx + dx * r + tw * 0.7, cy - th * r * 0.55)], 1.5)
        glossy(ctx, roof, (0x9A, 0x57, 0xD6), rim=1.5, shadow=False, highlight=False)
    door = RoundRect(cx - r * 0.1, cy + r * 0.12, r * 0.2, r * 0.33, r * 0.1)
    door.path(ctx)
    ctx.set_source_rgba(*unit((0x7A, 0x3A, 0x20)))
    ctx.fill()


def _lighthouse(ctx, cx, cy, r):
    tower = Polygon([(cx - r * 0.22, cy + r * 0.45), (cx - r * 0.14, cy - r * 0.45), (cx + r * 0.14, cy - r * 0.45),
                     (cx + r * 0.22, cy + r * 0.45)], 1)
    glossy(ctx, tower, (0xFF, 0xFF, 0xFF), rim=1.5, shadow=False, rim_colour=(0x80, 0x80, 0x90), highlight=False)
    ctx.save()
    tower.path(ctx)
    ctx.clip()
    for y in (-0.25, 0.1):
        ctx.rectangle(cx - r, cy + y * r, 2 * r, r * 0.16)
    ctx.set_source_rgba(*unit((0xE8, 0x45, 0x3C)))
    ctx.fill()
    ctx.restore()
    glow(ctx, cx, cy - r * 0.58, r * 0.5, (255, 230, 120), 0.9)
    roof = Polygon([(cx - r * 0.2, cy - r * 0.62), (cx, cy - r * 0.85), (cx + r * 0.2, cy - r * 0.62)], 1)
    glossy(ctx, roof, (0xE8, 0x45, 0x3C), rim=1.2, shadow=False, highlight=False)


def _windmill(ctx, cx, cy, r):
    body = Polygon([(cx - r * 0.25, cy + r * 0.45), (cx - r * 0.16, cy - r * 0.2), (cx + r * 0.16, cy - r * 0.2),
                    (cx + r * 0.25, cy + r * 0.45)], 1)
    glossy(ctx, body, (0xF7, 0x89, 0x2B), rim=1.5, shadow=False, highlight=False)
    hx, hy = cx, cy - r * 0.25
    for i in range(4):
        a = i * math.pi / 2 + 0.4
        ctx.save()
        ctx.translate(hx, hy)
        ctx.rotate(a)
        blade = RoundRect(r * 0.05, -r * 0.09, r * 0.62, r * 0.18, 2)
        glossy(ctx, blade, (0xFF, 0xF4, 0xDD), rim=1.2, shadow=False, rim_colour=(0x8A, 0x55, 0x2A), highlight=False)
        ctx.restore()
    ctx.arc(hx, hy, r * 0.07, 0, 2 * math.pi)
    ctx.set_source_rgba(*unit((0x5A, 0x3A, 0x20)))
    ctx.fill()


def _mushroom(ctx, cx, cy, r):
    stem = RoundRect(cx - r * 0.25, cy - r * 0.05, r * 0.5, r * 0.5, r * 0.12)
    glossy(ctx, stem, (0xFF, 0xF4, 0xDD), rim=1.5, shadow=False, highlight=False)
    ctx.arc(cx, cy + r * 0.25, r * 0.09, 0, 2 * math.pi)
    ctx.set_source_rgba(*unit((0x7A, 0x3A, 0x20)))
    ctx.fill()
    cap = Ellipse(cx, cy - r * 0.1, r * 0.62, r * 0.42)
    glossy(ctx, cap, (0xE8, 0x45, 0x3C), rim=1.6, shadow=False)
    for dx, dy, dr in ((-0.3, -0.2, 0.1), (0.15, -0.3, 0.12), (0.35, -0.05, 0.08)):
        ctx.arc(cx + dx * r, cy + dy * r, dr * r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.fill()


def _volcano(ctx, cx, cy, r):
    mount = Polygon([(cx - r * 0.75, cy + r * 0.5), (cx - r * 0.2, cy - r * 0.45), (cx + r * 0.2, cy - r * 0.45),
                     (cx + r * 0.75, cy + r * 0.5)], 3)
    glossy(ctx, mount, (0x9A, 0x6A, 0x50), rim=1.5, shadow=False, highlight=False)
    lava = Polygon([(cx - r * 0.2, cy - r * 0.45), (cx + r * 0.2, cy - r * 0.45), (cx + r * 0.08, cy),
                    (cx - r * 0.05, cy - r * 0.1)], 1)
    lava.path(ctx)
    ctx.set_source(linear(0, cy - r * 0.45, 0, cy, [(0, (255, 230, 90), 1), (1, (240, 90, 30), 1)]))
    ctx.fill()
    glow(ctx, cx, cy - r * 0.55, r * 0.4, (255, 160, 60), 0.8)


_LANDMARKS = {1: _castle, 2: _lighthouse, 3: _windmill, 4: _mushroom, 5: _volcano}


@drawer("landmark", (120, 120))
def draw_landmark(ctx, w, h, number=1):
    """The landmark of a chapter, on a round badge."""
    if number not in _LANDMARKS:
        raise ValueError("landmarks are numbered 1 to 5")
    cx, cy, r = _badge(ctx, w, h)
    ctx.save()
    Ellipse(cx, cy, r - 3, r - 3).path(ctx)
    ctx.clip()
    _LANDMARKS[number](ctx, cx, cy + r * 0.05, r * 0.9)
    ctx.restore()
    gloss(ctx, Ellipse(cx, cy, r, r), 3, alpha=0.3)


@drawer("plaque", (120, 64))
def draw_plaque(ctx, w, h):
    """The badge that carries a chapter's last level number."""
    body = RoundRect(4, 4, w - 8, h - 10, (h - 10) / 2)
    glossy(ctx, body, (0x3A, 0x9B, 0xF0), rim=3, rim_colour=GOLD)


@drawer("separator", (220, 10))
def draw_separator(ctx, w, h):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_dash([1, 9])
    ctx.move_to(6, h / 2)
    ctx.line_to(w - 6, h / 2)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.set_line_width(5)
    ctx.stroke()


@drawer("road", (140, 220))
def draw_road(ctx, w, h, open_=False, mirror=False):
    """One chapter's stretch of road, drawn from the bottom up, curving right (or left)."""
    if mirror:
        ctx.translate(w, 0)
        ctx.scale(-1, 1)
    def path():
        ctx.move_to(w * 0.5, h)
        ctx.curve_to(w * 0.95, h * 0.7, w * 0.05, h * 0.3, w * 0.5, 0)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    edge = (0x8A, 0x55, 0x2A) if open_ else (0x50, 0x54, 0x60)
    face = (0xFF, 0xD2, 0x6A) if open_ else (0xA8, 0xAE, 0xBA)
    for width, colour in ((34, edge), (28, face)):
        path()
        ctx.set_source_rgba(*unit(colour))
        ctx.set_line_width(width)
        ctx.stroke()
    ctx.set_dash([10, 12])
    path()
    ctx.set_source_rgba(*unit(shade(face, 0.6) if open_ else shade(face, -0.25)))
    ctx.set_line_width(5)
    ctx.stroke()


@drawer("scene_slice", (320, 124))
def draw_scene_slice(ctx, w, h):
    """A strip of the overview's background; its top and bottom rows match, so it tiles."""
    ctx.set_source(linear(0, 0, w, 0, [(0, (0x6C, 0xC6, 0x5A), 1), (0.5, (0x8A, 0xD8, 0x6A), 1),
                                       (1, (0x6C, 0xC6, 0x5A), 1)]))
    ctx.paint()
    rnd = random.Random(5)
    for _ in range(18):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        rr = rnd.uniform(3, 7)
        for oy in (-h, 0, h):
            ctx.arc(x, y + oy, rr, 0, 2 * math.pi)
            ctx.set_source_rgba(*unit(rnd.choice([(255, 255, 255), (255, 220, 90), (255, 150, 190)]), 0.85))
            ctx.fill()
    for _ in range(30):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        for oy in (-h, 0, h):
            ctx.move_to(x, y + oy)
            ctx.line_to(x + 2, y + oy - 7)
            ctx.set_source_rgba(0.2, 0.5, 0.15, 0.5)
            ctx.set_line_width(1.5)
            ctx.stroke()


@drawer("level_button", (96, 96))
def draw_level_button(ctx, w, h, state="open"):
    """A level on the map: open (pink candy), done (gold) or locked (grey with a padlock)."""
    base = {"open": (0xFF, 0x6E, 0xA8), "done": (0xFF, 0xC8, 0x2E), "locked": (0x9A, 0xA0, 0xB0)}.get(state)
    if base is None:
        raise ValueError("unknown level button state %r" % state)
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.42
    glossy(ctx, Ellipse(cx, cy + 3, r, r * 0.92), shade(base, -0.4), rim=0, highlight=False)
    face = Ellipse(cx, cy - 1, r, r * 0.9)
    glossy(ctx, face, base, rim=3, shadow=False, rim_colour=(0xFF, 0xFF, 0xFF))
    if state == "locked":
        ctx.new_sub_path()
        ctx.arc(cx, cy - r * 0.2, r * 0.28, math.pi, 0)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.set_line_width(r * 0.14)
        ctx.stroke()
        body = RoundRect(cx - r * 0.42, cy - r * 0.2, r * 0.84, r * 0.62, 4)
        glossy(ctx, body, (0xFF, 0xFF, 0xFF), rim=1.5, shadow=False, rim_colour=(0x50, 0x54, 0x60), highlight=False)


@drawer("map_marker", (80, 100))
def draw_map_marker(ctx, w, h):
    """The pin that stands on the highest open level."""
    cx = w / 2
    ctx.save()
    def path(c, inset):
        c.move_to(cx, h - 6 - inset)
        c.curve_to(cx - w * 0.5 + inset, h * 0.45, cx - w * 0.46 + inset, 4 + inset, cx, 4 + inset)
        c.curve_to(cx + w * 0.46 - inset, 4 + inset, cx + w * 0.5 - inset, h * 0.45, cx, h - 6 - inset)
        c.close_path()
    pin = Custom(path, (0, 4, w, h - 6))
    glossy(ctx, pin, (0xE8, 0x45, 0x3C), rim=3)
    ctx.restore()
    star_shape(ctx, cx, h * 0.34, w * 0.24, True)


@drawer("cloud", (180, 90))
def draw_cloud(ctx, w, h):
    # Every puff lies wholly inside the picture: one cut by its edge shows as a straight
    # line wherever clouds are stacked into a bank.
    for x, y, r in ((0.3, 0.6, 0.34), (0.5, 0.47, 0.43), (0.72, 0.6, 0.32), (0.5, 0.68, 0.3)):
        ctx.arc(w * x, h * y, h * r, 0, 2 * math.pi)
        ctx.set_source(radial(w * x, h * y, 0, h * r, [(0, (255, 255, 255), 1), (0.8, (240, 248, 255), 1),
                                                       (1, (220, 235, 255), 0.9)]))
        ctx.fill()


@drawer("tree", (90, 120))
def draw_tree(ctx, w, h, kind="round"):
    """Map decoration: a round green tree or a lollipop tree."""
    trunk = RoundRect(w * 0.42, h * 0.55, w * 0.16, h * 0.4, 3)
    glossy(ctx, trunk, (0x9C, 0x62, 0x38), rim=1.5, highlight=False)
    if kind == "round":
        crown = Ellipse(w / 2, h * 0.38, w * 0.42, h * 0.34)
        glossy(ctx, crown, (0x3D, 0xBE, 0x4E), rim=2.4)
    elif kind == "lollipop":
        crown = Ellipse(w / 2, h * 0.36, w * 0.4, w * 0.4)
        glossy(ctx, crown, (0xFF, 0x6E, 0xA8), rim=2.4, highlight=False)
        ctx.save()
        crown.path(ctx, 2.4)
        ctx.clip()
        ctx.set_source_rgba(1, 1, 1, 0.8)
        ctx.set_line_width(5)
        ctx.new_sub_path()
        for k in range(60):
            a = k * 0.35
            rr = k * 0.6
            ctx.line_to(w / 2 + math.cos(a) * rr, h * 0.36 + math.sin(a) * rr)
        ctx.stroke()
        ctx.restore()
        gloss(ctx, crown, 2.4)
    else:
        raise ValueError("unknown tree %r" % kind)


# --- The level map's road and land ---------------------------------------------------------
# The map is drawn from a few plain shapes (a square, a disc, a soft hill) that its layout
# tints, stretches and turns, plus the scenery below, all on one atlas page: the whole
# scrolling road, its buttons and their numbers then draw as one batch.

@drawer("map_fill", (16, 16))
def draw_map_fill(ctx, w, h):
    """A white square: stretched and tinted, a field of ground or a stretch of road."""
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.paint()


@drawer("map_disc", (64, 64))
def draw_map_disc(ctx, w, h):
    """A white disc: tinted, the rounded joints of the road and its dashes."""
    ctx.arc(w / 2, h / 2, min(w, h) / 2 - 1, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


@drawer("map_hill", (256, 128))
def draw_map_hill(ctx, w, h):
    """A soft white mound, lit on top: tinted, the rolling land beside the road."""
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(w / 2 - 2, h / 2 - 2)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(radial(w / 2, h * 0.35, 0, w / 2, [(0, (255, 255, 255), 1), (0.75, (236, 236, 236), 1),
                                                       (0.97, (214, 214, 214), 1), (1, (214, 214, 214), 0)]))
    ctx.fill()


@drawer("level_star", (36, 36))
def draw_level_star(ctx, w, h):
    """A star earned on a level, above its button on the map."""
    star_shape(ctx, w / 2, h / 2 + 1, min(w, h) * 0.45, True)


@drawer("flower", (44, 44))
def draw_flower(ctx, w, h, colour=(0xFF, 0x6E, 0xA8)):
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.2
    for i in range(5):
        a = i * 2 * math.pi / 5 - math.pi / 2
        petal = Ellipse(cx + math.cos(a) * r * 1.1, cy + math.sin(a) * r * 1.1, r * 0.95, r * 0.95)
        glossy(ctx, petal, tuple(colour), rim=1.2, shadow=False, highlight=False)
    glossy(ctx, Ellipse(cx, cy, r * 0.75, r * 0.75), GOLD, rim=1.2, shadow=False)


@drawer("bush", (120, 80))
def draw_bush(ctx, w, h):
    for x, y, r in ((0.28, 0.62, 0.3), (0.72, 0.62, 0.3), (0.5, 0.45, 0.38)):
        glossy(ctx, Ellipse(w * x, h * y, h * r * 1.25, h * r), (0x3D, 0xBE, 0x4E), rim=2,
               shadow=False, highlight=False)
    for x, y in ((0.35, 0.4), (0.6, 0.35), (0.75, 0.55)):
        ctx.arc(w * x, h * y, 4, 0, 2 * math.pi)
        ctx.set_source_rgba(*unit((0xE8, 0x45, 0x3C)))
        ctx.fill()


@drawer("candy_cane", (60, 130))
def draw_candy_cane(ctx, w, h):
    """A candy cane stuck in the ground."""
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def path():
        ctx.move_to(w * 0.55, h - 8)
        ctx.line_to(w * 0.55, h * 0.3)
        ctx.arc_negative(w * 0.35, h * 0.3, w * 0.2, 0, math.pi)

    path()
    ctx.set_source_rgba(*unit((0x9A, 0x1E, 0x1E)))
    ctx.set_line_width(16)
    ctx.stroke()
    path()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(12)
    ctx.stroke()
    ctx.set_dash([8, 8])
    path()
    ctx.set_source_rgba(*unit((0xE8, 0x45, 0x3C)))
    ctx.set_line_width(12)
    ctx.stroke()


@drawer("map_lock", (440, 240))
def draw_map_lock(ctx, w, h):
    """The bank of cloud that closes the road above the last level the map reaches, with a
    padlock: what lies beyond opens with the next block of levels."""
    for x, y, r in ((0.18, 0.62, 0.3), (0.38, 0.5, 0.42), (0.62, 0.5, 0.42), (0.82, 0.62, 0.3),
                    (0.5, 0.64, 0.34)):
        ctx.arc(w * x, h * y, h * r, 0, 2 * math.pi)
        ctx.set_source(radial(w * x, h * y - h * r * 0.3, 0, h * r * 1.1,
                              [(0, (255, 255, 255), 1), (0.8, (238, 244, 255), 1), (1, (214, 226, 246), 1)]))
        ctx.fill()
    cx, cy, r = w / 2, h * 0.5, h * 0.2
    ctx.new_sub_path()
    ctx.arc(cx, cy - r * 0.25, r * 0.62, math.pi, 0)
    ctx.set_source_rgba(*unit((0x80, 0x86, 0x98)))
    ctx.set_line_width(r * 0.28)
    ctx.stroke()
    body = RoundRect(cx - r, cy - r * 0.25, r * 2, r * 1.5, r * 0.3)
    glossy(ctx, body, GOLD, rim=3, rim_colour=(0xA8, 0x62, 0x00))
    ctx.arc(cx, cy + r * 0.35, r * 0.2, 0, 2 * math.pi)
    ctx.set_source_rgba(*unit((0x6A, 0x3A, 0x00)))
    ctx.fill()
    ctx.rectangle(cx - r * 0.07, cy + r * 0.4, r * 0.14, r * 0.4)
    ctx.fill()


@drawer("start_house", (260, 230))
def draw_start_house(ctx, w, h):
    """The candy cottage the road starts at."""
    wall = RoundRect(w * 0.18, h * 0.42, w * 0.64, h * 0.5, 8)
    glossy(ctx, wall, (0xFF, 0xE4, 0xB8), rim=3, rim_colour=(0x9C, 0x62, 0x38))
    roof = Polygon([(w * 0.08, h * 0.46), (w * 0.5, h * 0.08), (w * 0.92, h * 0.46)], 10)
    glossy(ctx, roof, (0xFF, 0x6E, 0xA8), rim=3)
    ctx.save()
    roof.path(ctx, 3)
    ctx.clip()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(7)
    for k in range(-4, 6):
        ctx.move_to(w * (0.1 + k * 0.12), h * 0.5)
        ctx.line_to(w * (0.3 + k * 0.12), h * 0.05)
    ctx.stroke()
    ctx.restore()
    door = RoundRect(w * 0.42, h * 0.62, w * 0.16, h * 0.3, w * 0.08)
    glossy(ctx, door, (0x9C, 0x62, 0x38), rim=2, shadow=False, highlight=False)
    for x in (0.27, 0.73):
        window = Ellipse(w * x, h * 0.64, w * 0.07, w * 0.07)
        glossy(ctx, window, (0x8E, 0xDC, 0xFF), rim=3, shadow=False, rim_colour=(0xFF, 0xFF, 0xFF))
    for i, colour in enumerate(((0xE8, 0x45, 0x3C), (0x3D, 0xBE, 0x4E), (0x2E, 0x8C, 0xEB), (0xF8, 0xC6, 0x30))):
        glossy(ctx, Ellipse(w * (0.3 + i * 0.13), h * 0.47, 8, 8), colour, rim=1.5, shadow=False)


@drawer("map_dot", (28, 28))
def draw_map_dot(ctx, w, h):
    """The red dot on a map button that says something waits there."""
    glossy(ctx, Ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3), (0xF0, 0x4A, 0x4A), rim=2.5,
           rim_colour=(0xFF, 0xFF, 0xFF))
