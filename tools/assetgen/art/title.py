"""The first screens: the start background and the game's title.

The start background is a bright morning sky over candy hills, with the six colours'
symbols floating in it, lighter than the play background because no board sits on it.
It is drawn at half the design size and shown twice as large: it is all soft gradients,
and the loading screen shows it before any atlas is loaded, so it must decode fast.

The title spells the game's name in the font of the game's text, each letter in one of
the six piece colours with the pieces' light (lit from the top left, a white gloss), a
white rim and a dark outline so it reads over any background.
"""

import math
import random

import cairo
import freetype

from fontgen import _outline_path
from paint import linear, radial
from palette import NAVY, PIECES, GAME_COLOURS, shade, unit
from registry import drawer
from shapes import Symbol

TITLE_FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"


@drawer("start_background", (360, 640))
def draw_start_background(ctx, w, h):
    ctx.set_source(linear(0, 0, 0, h, [(0, (0x4A, 0x6C, 0xE8), 1), (0.5, (0x8E, 0x7C, 0xF0), 1),
                                       (0.78, (0xF0, 0x9C, 0xD8), 1), (1, (0xFF, 0xC8, 0xA8), 1)]))
    ctx.paint()
    # A soft sun behind the title.
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(radial(w / 2, h * 0.34, 0, h * 0.45, [(0, (255, 250, 230), 0.55),
                                                          (0.5, (255, 230, 250), 0.18),
                                                          (1, (255, 255, 255), 0)]))
    ctx.fill()
    rnd = random.Random(7)
    for _ in range(26):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.75)
        r = rnd.uniform(10, 34)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source(radial(x, y, 0, r, [(0, (255, 255, 255), 0.2), (1, (255, 255, 255), 0)]))
        ctx.fill()
    # The six symbols drifting, faint, so the sky says what the game is about.
    for i in range(18):
        name = GAME_COLOURS[i % 6]
        x, y = rnd.uniform(16, w - 16), rnd.uniform(20, h * 0.72)
        r = rnd.uniform(8, 15)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(rnd.uniform(-0.5, 0.5))
        symbol = Symbol(PIECES[name]["symbol"], 0, 0, r)
        symbol.path(ctx)
        ctx.set_source_rgba(*unit(shade(PIECES[name]["rgb"], 0.35))[:3], 0.35)
        ctx.fill()
        ctx.restore()
    for base_y, colour, amp, phase in ((h * 0.80, (0x9C, 0x6C, 0xE0), 22, 0.3),
                                       (h * 0.87, (0xE8, 0x7C, 0xC8), 18, 1.7),
                                       (h * 0.94, (0xFF, 0x9C, 0xB0), 14, 3.1)):
        ctx.move_to(0, h)
        ctx.line_to(0, base_y)
        for k in range(0, 61):
            x = k * w / 60
            ctx.line_to(x, base_y - amp * (0.5 + 0.5 * math.sin(x / w * 2 * math.pi * 1.3 + phase)))
        ctx.line_to(w, h)
        ctx.close_path()
        ctx.set_source(linear(0, base_y - amp, 0, h, [(0, colour, 1), (1, shade(colour, -0.3), 1)]))
        ctx.fill()


@drawer("title_logo", (640, 240))
def draw_title_logo(ctx, w, h, text="Tavrona", size=132):
    size = float(size)
    letters = []
    face = freetype.Face(TITLE_FONT)
    face.set_char_size(int(size * 64))
    flags = freetype.FT_LOAD_NO_BITMAP | freetype.FT_LOAD_NO_HINTING
    pen = 0.0
    for char in text:
        face.load_char(char, flags)
        letters.append((char, pen))
        pen += face.glyph.advance.x / 64.0
    ascent = face.size.ascender / 64.0
    x0 = (w - pen) / 2
    baseline = h / 2 + ascent * 0.38
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)

    def lay(char, x, y):
        face.load_char(char, flags)
        _outline_path(ctx, face.glyph.outline, x, y)

    def place(i):
        # Letters ride a gentle arc and lean a little, like candies on a string.
        t = (i + 0.5) / len(letters) - 0.5
        return baseline + 26 * (t * t * 4 - 1) + 14, t * 0.18

    # Shadow, dark outline and white rim under every letter first, so no letter's outline
    # cuts into its neighbour's fill.
    for width, colour, dy in ((30, (0, 0, 0, 0.28), 8), (26, unit(NAVY)[:3] + (1,), 0),
                              (14, (1, 1, 1, 1), 0)):
        for i, (char, x) in enumerate(letters):
            y, lean = place(i)
            ctx.save()
            ctx.translate(x0 + x, y + dy)
            ctx.rotate(lean)
            lay(char, 0, 0)
            ctx.restore()
            ctx.set_source_rgba(*colour)
            ctx.set_line_width(width)
            ctx.stroke_preserve()
            ctx.fill()
    for i, (char, x) in enumerate(letters):
        rgb = PIECES[GAME_COLOURS[i % 6]]["rgb"]
        y, lean = place(i)
        ctx.save()
        ctx.translate(x0 + x, y)
        ctx.rotate(lean)
        lay(char, 0, 0)
        ctx.set_source(linear(0, -ascent * 0.8, 0, 0, [(0, shade(rgb, 0.45), 1), (0.55, rgb, 1),
                                                      (1, shade(rgb, -0.25), 1)]))
        ctx.fill()
        # The gloss: the top of the letter, lit.
        lay(char, 0, 0)
        ctx.clip()
        ctx.rectangle(-10, -ascent, size, ascent * 0.42)
        ctx.set_source(linear(0, -ascent, 0, -ascent * 0.5, [(0, (255, 255, 255), 0.7),
                                                             (1, (255, 255, 255), 0.1)]))
        ctx.fill()
        ctx.restore()
