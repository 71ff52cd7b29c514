"""Full-screen backgrounds and the empty booster slot picture.

The play background is a soft dusk sky over rolling candy hills with out-of-focus
lights: low contrast and mid-dark, so the board and the bright pieces stay in front.
It is stored as JPEG (its name says so), which suits a smooth painting.
"""

import math
import random

from paint import linear, radial
from registry import drawer
from shapes import Ellipse


@drawer("play_background", (720, 1280))
def draw_play_background(ctx, w, h):
    ctx.set_source(linear(0, 0, 0, h, [(0, (0x3B, 0x2C, 0x8E), 1), (0.45, (0x7A, 0x4C, 0xC0), 1),
                                       (0.8, (0xD8, 0x6E, 0xB8), 1), (1, (0xFF, 0xA8, 0x9A), 1)]))
    ctx.paint()
    rnd = random.Random(42)
    for _ in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.8)
        r = rnd.uniform(18, 70)
        colour = rnd.choice([(255, 255, 255), (255, 220, 160), (190, 220, 255), (255, 180, 230)])
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source(radial(x, y, 0, r, [(0, colour, 0.16), (0.7, colour, 0.1), (1, colour, 0)]))
        ctx.fill()
    for _ in range(90):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.55)
        r = rnd.uniform(0.8, 2.2)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, rnd.uniform(0.3, 0.8))
        ctx.fill()
    for base_y, colour, amp in ((h * 0.80, (0x8A, 0x4C, 0xB8), 50), (h * 0.87, (0xB8, 0x5A, 0xB0), 40),
                                (h * 0.94, (0xE8, 0x7A, 0xA8), 30)):
        ctx.move_to(0, h)
        ctx.line_to(0, base_y)
        for k in range(0, 73):
            x = k * w / 72
            ctx.line_to(x, base_y - amp * (0.5 + 0.5 * math.sin(x / w * 2 * math.pi * 1.5 + base_y)))
        ctx.line_to(w, h)
        ctx.close_path()
        ctx.set_source(linear(0, base_y - amp, 0, h, [(0, colour, 1), (1, (0x5A, 0x2A, 0x7A), 1)]))
        ctx.fill()
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(radial(w / 2, h * 0.45, h * 0.3, h * 0.8, [(0, (0, 0, 0), 0), (1, (0, 0, 0), 0.35)]))
    ctx.fill()


@drawer("empty_slot", (100, 100))
def draw_empty_slot(ctx, w, h):
    """The picture for "no booster": an empty, softly lit socket."""
    slot = Ellipse(w / 2, h / 2, w * 0.44, h * 0.44)
    slot.path(ctx)
    ctx.set_source(radial(w / 2, h / 2, 0, w * 0.44, [(0, (0x4A, 0x62, 0xB0), 0.5), (1, (0x2A, 0x3A, 0x7A), 0.8)]))
    ctx.fill()
    slot.path(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.set_line_width(3)
    ctx.stroke()
