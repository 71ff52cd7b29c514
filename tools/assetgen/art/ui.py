"""Interface art: buttons, panels, stars, coins, booster icons and small marks.

Buttons are big glossy pills in the three action colours (green to go, orange to buy,
red to close, blue for neutral choices); panels are warm cream cards with a thick
rounded rim; stars, coins and marks share the pieces' top-left light and gloss.
Booster icons show what the booster does: a hammer, a cross of arrows, a bomb and a
rainbow ball, each on a round badge; the larger "_1" variants illustrate the
booster's explanation dialog.
"""

import math

import cairo

from art.pieces import bomb_ball, draw_colour_piece
from paint import double_arrow_path, gloss, glossy, glow, linear, radial, soft_shadow
from palette import GOLD, UI_BLUE, UI_GREEN, UI_ORANGE, UI_PANEL, UI_RED, WOOD, WOOD_DARK, shade, unit
from registry import drawer
from shapes import Ellipse, Polygon, RoundRect, rounded_polygon, star_points

BUTTON_COLOURS = {"green": UI_GREEN, "orange": UI_ORANGE, "red": UI_RED, "blue": UI_BLUE,
                  "grey": (0xA0, 0xA8, 0xB8)}


def _colour(name):
    if name not in BUTTON_COLOURS:
        raise ValueError("unknown button colour %r" % name)
    return BUTTON_COLOURS[name]


@drawer("button", (240, 96))
def draw_button(ctx, w, h, colour="green"):
    """A big pill button; its label is a text node laid over it."""
    base = _colour(colour)
    body = RoundRect(4, 4, w - 10, h - 12, (h - 12) / 2)
    soft_shadow(ctx, body, 2, 4, 0.35, 4)
    body.path(ctx)
    ctx.set_source_rgba(*unit(shade(base, -0.45)))
    ctx.fill()
    face = RoundRect(4, 4, w - 10, h - 18, (h - 18) / 2)
    face.path(ctx, 2.5)
    ctx.set_source(linear(0, 4, 0, h - 14, [(0, shade(base, 0.35), 1), (0.5, base, 1), (1, shade(base, -0.15), 1)]))
    ctx.fill()
    ctx.save()
    face.path(ctx, 2.5)
    ctx.clip()
    hl = RoundRect(14, 8, w - 30, (h - 18) * 0.42, (h - 18) * 0.2)
    hl.path(ctx)
    ctx.set_source(linear(0, 8, 0, 8 + (h - 18) * 0.42, [(0, (255, 255, 255), 0.55), (1, (255, 255, 255), 0.08)]))
    ctx.fill()
    ctx.restore()


@drawer("round_button", (96, 96))
def draw_round_button(ctx, w, h, colour="blue", icon="none"):
    """A round icon button: close (a cross), settings (a gear), plus, music, sound, map,
    play, pause, replay or video (a film camera)."""
    base = _colour(colour)
    r = min(w, h) * 0.44
    cx, cy = w / 2, h / 2 - 2
    body = Ellipse(cx, cy + 2, r, r)
    soft_shadow(ctx, body, 2, 3, 0.35, 3)
    body.path(ctx)
    ctx.set_source_rgba(*unit(shade(base, -0.45)))
    ctx.fill()
    face = Ellipse(cx, cy, r - 2, r - 3)
    glossy(ctx, face, base, rim=2.5, shadow=False, rim_colour=shade(base, -0.3))
    _icon(ctx, cx, cy, r * 0.55, icon)


def _white(ctx, width):
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(0.1, 0.1, 0.2, 0.45)
    ctx.set_line_width(width)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


def _icon(ctx, cx, cy, r, icon):
    if icon == "none":
        return
    if icon == "close":
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(math.pi / 4)
        t = r * 0.32
        ctx.move_to(-t / 2, -r)
        for x, y in ((t / 2, -r), (t / 2, -t / 2), (r, -t / 2), (r, t / 2), (t / 2, t / 2), (t / 2, r),
                     (-t / 2, r), (-t / 2, t / 2), (-r, t / 2), (-r, -t / 2), (-t / 2, -t / 2)):
            ctx.line_to(x, y)
        ctx.close_path()
        ctx.restore()
        _white(ctx, 3)
    elif icon == "plus":
        t = r * 0.36
        ctx.rectangle(cx - r, cy - t / 2, 2 * r, t)
        ctx.rectangle(cx - t / 2, cy - r, t, 2 * r)
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        _white(ctx, 3)
    elif icon == "gear":
        teeth = 8
        pts = []
        for i in range(teeth * 2):
            a = i * math.pi / teeth
            rr = r if i % 2 == 0 else r * 0.78
            pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
        rounded_polygon(ctx, pts, r * 0.1)
        ctx.new_sub_path()
        ctx.arc_negative(cx, cy, r * 0.34, 2 * math.pi, 0)
        _white(ctx, 3)
    elif icon == "music":
        ctx.new_sub_path()
        ctx.arc(cx - r * 0.45, cy + r * 0.55, r * 0.32, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc(cx + r * 0.55, cy + r * 0.35, r * 0.32, 0, 2 * math.pi)
        ctx.rectangle(cx - r * 0.22, cy - r * 0.8, r * 0.16, r * 1.35)
        ctx.rectangle(cx + r * 0.78, cy - r * 1.0, r * 0.16, r * 1.35)
        ctx.move_to(cx - r * 0.22, cy - r * 0.8)
        ctx.line_to(cx + r * 0.94, cy - r * 1.0)
        ctx.line_to(cx + r * 0.94, cy - r * 0.7)
        ctx.line_to(cx - r * 0.22, cy - r * 0.5)
        ctx.close_path()
        _white(ctx, 3)
    elif icon == "sound":
        ctx.move_to(cx - r, cy - r * 0.35)
        ctx.line_to(cx - r * 0.5, cy - r * 0.35)
        ctx.line_to(cx, cy - r * 0.85)
        ctx.line_to(cx, cy + r * 0.85)
        ctx.line_to(cx - r * 0.5, cy + r * 0.35)
        ctx.line_to(cx - r, cy + r * 0.35)
        ctx.close_path()
        _white(ctx, 3)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for rr in (0.45, 0.85):
            ctx.new_sub_path()
            ctx.arc(cx + r * 0.05, cy, r * rr, -0.8, 0.8)
            ctx.set_source_rgba(1, 1, 1, 1)
            ctx.set_line_width(r * 0.16)
            ctx.stroke()
    elif icon == "map":
        pts = [(cx - r, cy - r * 0.7), (cx - r * 0.33, cy - r * 0.95), (cx + r * 0.33, cy - r * 0.7),
               (cx + r, cy - r * 0.95), (cx + r, cy + r * 0.7), (cx + r * 0.33, cy + r * 0.95),
               (cx - r * 0.33, cy + r * 0.7), (cx - r, cy + r * 0.95)]
        rounded_polygon(ctx, pts, 2)
        _white(ctx, 3)
        ctx.set_source_rgba(0.3, 0.5, 0.9, 0.9)
        ctx.set_line_width(1.5)
        for x in (cx - r * 0.33, cx + r * 0.33):
            ctx.move_to(x, cy - r * 0.7)
            ctx.line_to(x, cy + r * 0.7)
        ctx.stroke()
    elif icon == "play":
        ctx.move_to(cx - r * 0.6, cy - r * 0.85)
        ctx.line_to(cx + r * 0.9, cy)
        ctx.line_to(cx - r * 0.6, cy + r * 0.85)
        ctx.close_path()
        _white(ctx, 3)
    elif icon == "pause":
        ctx.rectangle(cx - r * 0.65, cy - r * 0.8, r * 0.45, r * 1.6)
        ctx.rectangle(cx + r * 0.2, cy - r * 0.8, r * 0.45, r * 1.6)
        _white(ctx, 3)
    elif icon == "replay":
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.new_sub_path()
        ctx.arc(cx, cy, r * 0.7, -2.4, 2.0)
        ctx.set_source_rgba(0.1, 0.1, 0.2, 0.45)
        ctx.set_line_width(r * 0.4)
        ctx.stroke()
        ctx.new_sub_path()
        ctx.arc(cx, cy, r * 0.7, -2.4, 2.0)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.set_line_width(r * 0.26)
        ctx.stroke()
        ax, ay = cx + math.cos(-2.4) * r * 0.7, cy + math.sin(-2.4) * r * 0.7
        ctx.move_to(ax - r * 0.45, ay - r * 0.1)
        ctx.line_to(ax + r * 0.25, ay - r * 0.45)
        ctx.line_to(ax + r * 0.2, ay + r * 0.35)
        ctx.close_path()
        _white(ctx, 2)
    elif icon == "video":
        body = RoundRect(cx - r, cy - r * 0.6, r * 1.3, r * 1.2, r * 0.22)
        body.path(ctx)
        ctx.move_to(cx + r * 0.42, cy - r * 0.05)
        ctx.line_to(cx + r, cy - r * 0.55)
        ctx.line_to(cx + r, cy + r * 0.55)
        ctx.line_to(cx + r * 0.42, cy + r * 0.05)
        ctx.close_path()
        _white(ctx, 3)
        ctx.move_to(cx - r * 0.55, cy - r * 0.32)
        ctx.line_to(cx - r * 0.55, cy + r * 0.32)
        ctx.line_to(cx - r * 0.02, cy)
        ctx.close_path()
        ctx.set_source_rgba(*unit(UI_GREEN))
        ctx.fill()
    elif icon == "star":
        pts = [(cx + x * r * 1.05, cy + y * r * 1.05) for x, y in star_points(5, 1.0, 0.48)]
        rounded_polygon(ctx, pts, r * 0.08)
        _white(ctx, 3)
    elif icon == "gift":
        box = RoundRect(cx - r * 0.85, cy - r * 0.15, r * 1.7, r * 1.05, r * 0.12)
        lid = RoundRect(cx - r, cy - r * 0.5, r * 2, r * 0.4, r * 0.1)
        for part in (box, lid):
            part.path(ctx)
            _white(ctx, 3)
        ctx.rectangle(cx - r * 0.16, cy - r * 0.5, r * 0.32, r * 1.4)
        ctx.set_source_rgba(*unit(UI_RED))
        ctx.fill()
        for side in (-1, 1):
            ctx.save()
            ctx.translate(cx + side * r * 0.36, cy - r * 0.72)
            ctx.scale(r * 0.36, r * 0.22)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            ctx.set_source_rgba(*unit(UI_RED))
            ctx.fill()
    elif icon == "calendar":
        page = RoundRect(cx - r * 0.9, cy - r * 0.75, r * 1.8, r * 1.7, r * 0.2)
        page.path(ctx)
        _white(ctx, 3)
        ctx.rectangle(cx - r * 0.9, cy - r * 0.75, r * 1.8, r * 0.45)
        ctx.set_source_rgba(*unit(UI_RED))
        ctx.fill()
        for x in (-0.45, 0.45):
            ctx.rectangle(cx + x * r - r * 0.08, cy - r * 0.95, r * 0.16, r * 0.4)
            ctx.set_source_rgba(0.3, 0.3, 0.4, 1)
            ctx.fill()
        ctx.set_source_rgba(*unit(UI_BLUE))
        for row in range(2):
            for col in range(3):
                ctx.rectangle(cx - r * 0.62 + col * r * 0.46, cy - r * 0.12 + row * r * 0.42,
                              r * 0.32, r * 0.28)
        ctx.fill()
    else:
        raise ValueError("unknown icon %r" % icon)


@drawer("switch_off", (96, 96))
def draw_switch_off(ctx, w, h):
    """The slash laid over a round sound button while that sound is switched off."""
    r = min(w, h) * 0.4
    cx, cy = w / 2, h / 2 - 2
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(cx - r * 0.72, cy - r * 0.72)
    ctx.line_to(cx + r * 0.72, cy + r * 0.72)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(r * 0.42)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*unit(UI_RED))
    ctx.set_line_width(r * 0.26)
    ctx.stroke()


@drawer("panel", (560, 640))
def draw_panel(ctx, w, h):
    """A dialog card: cream face, thick warm rim, soft shadow."""
    body = RoundRect(6, 6, w - 14, h - 14, 40)
    soft_shadow(ctx, body, 3, 6, 0.4, 6)
    body.path(ctx)
    ctx.set_source(linear(0, 0, 0, h, [(0, (0xFF, 0xB8, 0x4A), 1), (1, (0xD8, 0x74, 0x1C), 1)]))
    ctx.fill()
    face = RoundRect(20, 20, w - 42, h - 42, 28)
    face.path(ctx)
    ctx.set_source(linear(0, 20, 0, h - 20, [(0, (0xFF, 0xFA, 0xEE), 1), (1, UI_PANEL, 1)]))
    ctx.fill()
    face.path(ctx)
    ctx.set_source_rgba(*unit((0xB0, 0x5A, 0x10), 0.6))
    ctx.set_line_width(2)
    ctx.stroke()


@drawer("inset_box", (200, 120))
def draw_inset_box(ctx, w, h):
    """A sunken box inside a panel, for targets, prices and rewards."""
    box = RoundRect(2, 2, w - 4, h - 4, 18)
    box.path(ctx)
    ctx.set_source(linear(0, 0, 0, h, [(0, (0xE9, 0xD3, 0xAE), 1), (1, (0xF6, 0xE6, 0xC8), 1)]))
    ctx.fill()
    box.path(ctx)
    ctx.set_source_rgba(0.55, 0.35, 0.15, 0.5)
    ctx.set_line_width(2)
    ctx.stroke()


@drawer("ribbon", (460, 110))
def draw_ribbon(ctx, w, h, colour="red"):
    """The title ribbon across the top of a dialog."""
    base = _colour(colour)
    for sgn in (-1, 1):
        x0 = w / 2 + sgn * (w / 2 - 4)
        x1 = w / 2 + sgn * (w / 2 - 70)
        tail = Polygon([(x0, h * 0.3), (x1, h * 0.3), (x1, h * 0.92), (x0, h * 0.92),
                        (x0 - sgn * 24, h * 0.61)], 2)
        glossy(ctx, tail, shade(base, -0.25), rim=2, highlight=False)
    band = RoundRect(40, 6, w - 80, h * 0.72, 16)
    glossy(ctx, band, base, rim=3, highlight=False)
    gloss(ctx, band, 3, alpha=0.35)


def star_shape(ctx, cx, cy, r, lit=True):
    pts = [(cx + x * r, cy + y * r) for x, y in star_points(5, 1.0, 0.5)]
    star = Polygon(pts, r * 0.12)
    if lit:
        glossy(ctx, star, GOLD, rim=max(1.5, r * 0.07), rim_colour=(0xB0, 0x6A, 0x00))
    else:
        glossy(ctx, star, (0x9A, 0x8E, 0x7C), rim=max(1.5, r * 0.07), rim_colour=(0x5A, 0x50, 0x44),
               highlight=False)


@drawer("star", (80, 80))
def draw_star(ctx, w, h, lit=True):
    """A rating star, lit (gold) or not yet earned (dull)."""
    star_shape(ctx, w / 2, h / 2 + h * 0.03, min(w, h) * 0.46, lit)


def coin(ctx, cx, cy, r):
    body = Ellipse(cx, cy, r, r)
    glossy(ctx, body, GOLD, rim=max(1.5, r * 0.1), rim_colour=(0xA8, 0x62, 0x00))
    inner = Ellipse(cx, cy, r * 0.66, r * 0.66)
    inner.path(ctx)
    ctx.set_source_rgba(*unit((0xC8, 0x82, 0x00), 0.6))
    ctx.set_line_width(max(1, r * 0.07))
    ctx.stroke()
    pts = [(cx + x * r * 0.42, cy + y * r * 0.42) for x, y in star_points(5, 1.0, 0.5)]
    rounded_polygon(ctx, pts, 0.5)
    ctx.set_source_rgba(1, 0.95, 0.7, 0.95)
    ctx.fill()


@drawer("coin", (56, 56))
def draw_coin(ctx, w, h):
    coin(ctx, w / 2, h / 2, min(w, h) * 0.44)


@drawer("coin_pile", (120, 100))
def draw_coin_pile(ctx, w, h, coins=7):
    """A heap of coins: bigger packs of the shop show bigger heaps."""
    spots = [(0.5, 0.72), (0.28, 0.75), (0.72, 0.75), (0.38, 0.52), (0.62, 0.52), (0.5, 0.32),
             (0.18, 0.55), (0.82, 0.55), (0.5, 0.12)]
    r = min(w, h) * 0.22
    for x, y in spots[:coins][::-1]:
        coin(ctx, w * x, h * y + r * 0.3, r)


@drawer("gem_bag", (120, 110))
def draw_gem_bag(ctx, w, h):
    """A sack overflowing with coins: the biggest shop pack."""
    draw_coin_pile(ctx, w, h, 9)


@drawer("gauge_ring", (150, 150))
def draw_gauge_ring(ctx, w, h):
    """The moves gauge: a thick glowing ring that a radial progress reveals."""
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 8
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_line_width(14)
    ctx.set_source_rgba(*unit((0x8A, 0x3A, 0x00)))
    ctx.stroke()
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_line_width(10)
    ctx.set_source(radial(cx, cy, r - 6, r + 6, [(0, (255, 150, 20), 1), (0.5, (255, 230, 90), 1),
                                                  (1, (255, 150, 20), 1)]))
    ctx.stroke()


@drawer("day_box", (110, 110))
def draw_day_box(ctx, w, h, collected=False):
    """The daily bonus's day tile: soft blue while waiting, gold once collected."""
    base = (0xFF, 0xC8, 0x2E) if collected else (0x9C, 0xC4, 0xF0)
    box = RoundRect(4, 4, w - 10, h - 10, 18)
    glossy(ctx, box, base, rim=3, highlight=False)
    inner = RoundRect(14, 14, w - 30, h - 30, 12)
    inner.path(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.3)
    ctx.fill()
    gloss(ctx, box, 3, alpha=0.35)


@drawer("bar", (320, 36))
def draw_bar(ctx, w, h, part="back"):
    """A progress bar's trough ("back") or its filling ("fill")."""
    if part == "back":
        box = RoundRect(1, 1, w - 2, h - 2, (h - 2) / 2)
        box.path(ctx)
        ctx.set_source(linear(0, 0, 0, h, [(0, (0x3A, 0x2A, 0x5A), 1), (1, (0x5A, 0x48, 0x80), 1)]))
        ctx.fill()
        box.path(ctx)
        ctx.set_source_rgba(0.1, 0.05, 0.2, 0.8)
        ctx.set_line_width(2)
        ctx.stroke()
    elif part == "fill":
        box = RoundRect(4, 4, w - 8, h - 8, (h - 8) / 2)
        box.path(ctx)
        ctx.set_source(linear(0, 4, 0, h - 4, [(0, (0xC8, 0xFF, 0x7A), 1), (0.5, (0x5A, 0xD8, 0x2A), 1),
                                              (1, (0x2A, 0x9A, 0x10), 1)]))
        ctx.fill()
        hl = RoundRect(10, 6, w - 20, (h - 12) * 0.4, (h - 12) * 0.2)
        hl.path(ctx)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.fill()
    else:
        raise ValueError("bar part is back or fill")


@drawer("mark", (48, 48))
def draw_mark(ctx, w, h, kind="done"):
    """A round badge: a tick (target done), a cross (target missed) or a padlock."""
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.42
    base = {"done": UI_GREEN, "fail": UI_RED, "lock": (0x8A, 0x90, 0xA4)}.get(kind)
    if base is None:
        raise ValueError("unknown mark %r" % kind)
    glossy(ctx, Ellipse(cx, cy, r, r), base, rim=2)
    if kind == "done":
        ctx.move_to(cx - r * 0.5, cy)
        ctx.line_to(cx - r * 0.12, cy + r * 0.4)
        ctx.line_to(cx + r * 0.55, cy - r * 0.4)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(0.1, 0.3, 0.05, 0.6)
        ctx.set_line_width(r * 0.36)
        ctx.stroke_preserve()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.set_line_width(r * 0.22)
        ctx.stroke()
    elif kind == "fail":
        _icon(ctx, cx, cy, r * 0.55, "close")
    else:
        ctx.new_sub_path()
        ctx.arc(cx, cy - r * 0.15, r * 0.3, math.pi, 0)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.set_line_width(r * 0.14)
        ctx.stroke()
        ctx.rectangle(cx - r * 0.45, cy - r * 0.15, r * 0.9, r * 0.65)
        _white(ctx, 2)


@drawer("check_box", (64, 64))
def draw_check_box(ctx, w, h, checked=True):
    box = RoundRect(4, 4, w - 8, h - 8, 12)
    glossy(ctx, box, (0xFF, 0xF6, 0xE6), rim=2.5, rim_colour=(0xB0, 0x6A, 0x20), highlight=False)
    if checked:
        cx, cy, r = w / 2, h / 2, w * 0.34
        ctx.move_to(cx - r * 0.6, cy)
        ctx.line_to(cx - r * 0.1, cy + r * 0.5)
        ctx.line_to(cx + r * 0.7, cy - r * 0.6)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(*unit(UI_GREEN))
        ctx.set_line_width(r * 0.4)
        ctx.stroke()


@drawer("count_badge", (44, 44))
def draw_count_badge(ctx, w, h):
    """The small red disc where a booster shows how many are left."""
    glossy(ctx, Ellipse(w / 2, h / 2, w * 0.42, h * 0.42), UI_RED, rim=2, rim_colour=(0xFF, 0xFF, 0xFF))


@drawer("slot", (120, 120))
def draw_slot(ctx, w, h, lit=False):
    """The round socket a booster icon sits in on the booster bar; lit, it glows gold
    around a gold rim: the booster is armed and the next tap on the board applies it."""
    body = Ellipse(w / 2, h / 2, w * 0.45, h * 0.45)
    if lit:
        glow(ctx, w / 2, h / 2, w * 0.5, GOLD, 0.8, core=0.6)
    body.path(ctx)
    ctx.set_source(linear(0, 0, 0, h, [(0, (0x2A, 0x3A, 0x7A), 0.9), (1, (0x4A, 0x62, 0xB0), 0.9)]))
    ctx.fill()
    body.path(ctx)
    if lit:
        ctx.set_source_rgba(*unit(GOLD))
        ctx.set_line_width(6)
    else:
        ctx.set_source_rgba(1, 1, 1, 0.6)
        ctx.set_line_width(3)
    ctx.stroke()


@drawer("top_bar", (720, 190))
def draw_top_bar(ctx, w, h):
    """The play screen's top bar that holds the moves gauge, targets and score."""
    body = RoundRect(-30, -40, w + 60, h + 30, 46)
    soft_shadow(ctx, body, 0, 5, 0.4, 6)
    body.path(ctx)
    ctx.set_source(linear(0, 0, 0, h, [(0, (0x5A, 0x3A, 0xB8), 1), (1, (0x3A, 0x22, 0x88), 1)]))
    ctx.fill()
    ctx.save()
    body.path(ctx)
    ctx.clip()
    ctx.rectangle(0, h - 14, w, 14)
    ctx.set_source_rgba(0, 0, 0, 0.2)
    ctx.fill()
    ctx.restore()
    body.path(ctx, 6)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.set_line_width(3)
    ctx.stroke()


@drawer("bottom_bar", (720, 170))
def draw_bottom_bar(ctx, w, h):
    """The play screen's bottom bar that holds the boosters and the pause button: the top
    bar's colours, rounded on its upper edge."""
    body = RoundRect(-30, 10, w + 60, h + 30, 46)
    soft_shadow(ctx, body, 0, -4, 0.35, 6)
    body.path(ctx)
    ctx.set_source(linear(0, 0, 0, h, [(0, (0x5A, 0x3A, 0xB8), 1), (1, (0x3A, 0x22, 0x88), 1)]))
    ctx.fill()
    body.path(ctx, 6)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.set_line_width(3)
    ctx.stroke()


@drawer("win_streak", (220, 84))
def draw_win_streak(ctx, w, h):
    """The badge that tells how many levels in a row were won: an orange pill with a gold
    star at its left end; the words and the number are text nodes laid over it."""
    body = RoundRect(4, 6, w - 10, h - 14, (h - 14) / 2)
    glossy(ctx, body, UI_ORANGE, rim=3, rim_colour=shade(UI_ORANGE, -0.4), highlight=False)
    gloss(ctx, body, 3, alpha=0.35)
    r = (h - 14) * 0.42
    cx, cy = 6 + (h - 14) / 2, h / 2 - 1
    star_shape(ctx, cx, cy, r)


# --- Boosters -----------------------------------------------------------------------

def _hammer(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-0.7)
    handle = RoundRect(-r * 0.12, -r * 0.2, r * 0.24, r * 1.15, r * 0.1)
    glossy(ctx, handle, WOOD, rim=1.8, rim_colour=WOOD_DARK)
    head = RoundRect(-r * 0.7, -r * 0.62, r * 1.4, r * 0.5, r * 0.1)
    glossy(ctx, head, (0xA9, 0xB6, 0xC6), rim=2, rim_colour=(0x3A, 0x44, 0x56))
    band = RoundRect(-r * 0.18, -r * 0.64, r * 0.36, r * 0.54, 2)
    glossy(ctx, band, GOLD, rim=1.4, shadow=False, highlight=False)
    ctx.restore()


def _cross_arrows(ctx, cx, cy, r):
    for vertical in (False, True):
        def arrow(vertical=vertical):
            double_arrow_path(ctx, cx, cy, r * 1.9, r * 0.28, r * 0.7, r * 0.45, vertical)
        arrow()
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(*unit((0x7A, 0x2A, 0x10)))
        ctx.set_line_width(r * 0.16)
        ctx.stroke()
    for vertical in (False, True):
        double_arrow_path(ctx, cx, cy, r * 1.9, r * 0.28, r * 0.7, r * 0.45, vertical)
        ctx.set_source(linear(0, cy - r, 0, cy + r, [(0, (255, 240, 130), 1), (1, (255, 120, 30), 1)]))
        ctx.fill()


@drawer("booster", (100, 100))
def draw_booster(ctx, w, h, kind="hammer", badge=True):
    """A booster icon: hammer, line (crossed arrows), bomb or colour (rainbow ball)."""
    cx, cy = w / 2, h / 2
    r = min(w, h) * 0.46
    if badge:
        glossy(ctx, Ellipse(cx, cy, r, r), (0x7A, 0xC8, 0xFF), rim=3, rim_colour=(0x1E, 0x4E, 0x9A),
               highlight=False)
        glow(ctx, cx - r * 0.2, cy - r * 0.25, r * 0.9, (255, 255, 255), 0.35)
    inner = r * (0.72 if badge else 0.95)
    if kind == "hammer":
        _hammer(ctx, cx, cy, inner)
    elif kind == "line":
        _cross_arrows(ctx, cx, cy, inner * 0.85)
    elif kind == "bomb":
        bomb_ball(ctx, cx - inner * 0.1, cy + inner * 0.12, inner * 0.9)
    elif kind == "colour":
        ctx.save()
        size = int(inner * 2)
        ctx.translate(cx - size / 2, cy - size / 2)
        draw_colour_piece(ctx, size, size, None, True)
        ctx.restore()
    else:
        raise ValueError("unknown booster %r" % kind)
    if badge:
        gloss(ctx, Ellipse(cx, cy, r, r), 3, alpha=0.3)


# --- Shop -----------------------------------------------------------------------------

@drawer("coin_bar", (280, 72))
def draw_coin_bar(ctx, w, h):
    """The pill above a dialog that holds the coin balance, with a coin at its left."""
    body = RoundRect(3, 3, w - 8, h - 10, (h - 10) / 2)
    soft_shadow(ctx, body, 1, 3, 0.35, 3)
    body.path(ctx)
    ctx.set_source(linear(0, 0, 0, h, [(0, (0x4A, 0x2E, 0x9A), 1), (1, (0x2E, 0x1A, 0x6A), 1)]))
    ctx.fill()
    body.path(ctx, 2)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(2.5)
    ctx.stroke()


@drawer("bonus_flag", (104, 48))
def draw_bonus_flag(ctx, w, h):
    """The red tag on a shop row that tells how many coins the pack gives extra."""
    tag = Polygon([(4, 6), (w - 16, 6), (w - 4, h / 2 - 2), (w - 16, h - 10), (4, h - 10),
                   (14, h / 2 - 2)], 3)
    glossy(ctx, tag, UI_RED, rim=2, rim_colour=(0x9A, 0x1E, 0x1E), highlight=False)
    gloss(ctx, tag, 3, alpha=0.3)


@drawer("glyph_area", (512, 256))
def draw_glyph_area(ctx, w, h):
    """Left empty: the game rasterises the text of its labels here, at run time, so that
    text shares the texture (and the draw calls) of the art on its page."""
