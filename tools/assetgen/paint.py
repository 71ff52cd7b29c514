"""The shared look: soft shadows, glossy candy bodies, embossed symbols, glows.

Every piece of art goes through these few functions so that the light is the same
everywhere: it comes from the top left, shadows fall down and to the right, rims are
the body colour darkened by a third, and the gloss is white at 60 % fading out. Cairo
has no blur, so soft edges are built from stacked strokes of low alpha; that keeps the
output exact and repeatable.
"""

import math

import cairo

from palette import shade, unit

LIGHT = (-0.55, -0.65)  # direction the light comes from (top left)
RIM_DARKEN = -0.35


def soft_shadow(ctx, outline, dx=2.5, dy=3.5, alpha=0.32, spread=5.0, steps=6):
    """A blurred drop shadow of the outline, offset down and to the right."""
    ctx.save()
    ctx.translate(dx, dy)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for i in range(steps, 0, -1):
        outline.path(ctx)
        ctx.set_source_rgba(0, 0, 0, alpha / steps)
        ctx.set_line_width(spread * i / steps * 2)
        ctx.fill_preserve()
        ctx.stroke()
    outline.path(ctx)
    ctx.set_source_rgba(0, 0, 0, alpha * 0.5)
    ctx.fill()
    ctx.restore()


def glow(ctx, cx, cy, radius, colour, alpha=1.0, core=0.15):
    """An additive-looking glow: bright centre, fully transparent edge."""
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, radius)
    r, gr, b, _ = unit(colour)
    g.add_color_stop_rgba(0, 1, 1, 1, alpha)
    g.add_color_stop_rgba(core, min(1, r + 0.4), min(1, gr + 0.4), min(1, b + 0.4), alpha * 0.9)
    g.add_color_stop_rgba(0.45, r, gr, b, alpha * 0.45)
    g.add_color_stop_rgba(1, r, gr, b, 0)
    ctx.set_source(g)
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.fill()


def body_gradient(outline, colour, light=0.45, dark=-0.18):
    """A radial gradient over the outline's box, lit from the top left."""
    x0, y0, x1, y1 = outline.bounds()
    w, h = x1 - x0, y1 - y0
    cx, cy = x0 + w * 0.32, y0 + h * 0.26
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, max(w, h) * 0.95)
    g.add_color_stop_rgba(0, *unit(shade(colour, light)))
    g.add_color_stop_rgba(0.42, *unit(colour))
    g.add_color_stop_rgba(1, *unit(shade(colour, dark)))
    return g


def gloss(ctx, outline, inset=0.0, alpha=0.6, size=0.55):
    """The white highlight in the top-left part of a body, clipped to it."""
    x0, y0, x1, y1 = outline.bounds()
    w, h = x1 - x0, y1 - y0
    ctx.save()
    outline.path(ctx, inset)
    ctx.clip()
    ex, ey = x0 + w * 0.36, y0 + h * 0.27
    rx, ry = w * size * 0.5, h * size * 0.32
    lg = cairo.LinearGradient(ex, ey - ry, ex, ey + ry)
    lg.add_color_stop_rgba(0, 1, 1, 1, alpha)
    lg.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(lg)
    ctx.translate(ex, ey)
    ctx.rotate(-0.35)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
    # A small bright sparkle where the light hits hardest.
    ctx.save()
    outline.path(ctx, inset)
    ctx.clip()
    sx, sy = x0 + w * 0.24, y0 + h * 0.22
    sg = cairo.RadialGradient(sx, sy, 0, sx, sy, w * 0.09)
    sg.add_color_stop_rgba(0, 1, 1, 1, 0.95)
    sg.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(sg)
    ctx.arc(sx, sy, w * 0.09, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def inner_shade(ctx, outline, inset, alpha=0.28):
    """Darkens the bottom-right of a body so it reads as round."""
    x0, y0, x1, y1 = outline.bounds()
    w, h = x1 - x0, y1 - y0
    ctx.save()
    outline.path(ctx, inset)
    ctx.clip()
    cx, cy = x0 + w * 0.38, y0 + h * 0.34
    g = cairo.RadialGradient(cx, cy, max(w, h) * 0.38, cx, cy, max(w, h) * 0.78)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0, 0, 0, alpha)
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()


def glossy(ctx, outline, colour, rim=2.6, shadow=True, highlight=True, rim_colour=None,
           light=0.45):
    """The candy look: shadow, dark rim, lit body, bottom shade and gloss."""
    if shadow:
        soft_shadow(ctx, outline)
    outline.path(ctx)
    ctx.set_source_rgba(*unit(rim_colour or shade(colour, RIM_DARKEN)))
    ctx.fill()
    outline.path(ctx, rim)
    ctx.set_source(body_gradient(outline, colour, light=light))
    ctx.fill()
    inner_shade(ctx, outline, rim)
    if highlight:
        gloss(ctx, outline, rim)


def emboss(ctx, outline, colour, depth=1.2, light=0.5):
    """A raised emblem: dark lower-right edge, bright upper-left edge, light face."""
    ctx.save()
    ctx.translate(depth, depth)
    outline.path(ctx)
    ctx.set_source_rgba(*unit(shade(colour, -0.55), 0.55))
    ctx.fill()
    ctx.restore()
    ctx.save()
    ctx.translate(-depth * 0.8, -depth * 0.8)
    outline.path(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()
    ctx.restore()
    outline.path(ctx)
    ctx.set_source(body_gradient(outline, shade(colour, light * 0.5), light=light, dark=0.0))
    ctx.fill()


def linear(x0, y0, x1, y1, stops):
    """A linear gradient from (offset, colour, alpha) stops."""
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, colour, alpha in stops:
        g.add_color_stop_rgba(off, *unit(colour, alpha))
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, colour, alpha in stops:
        g.add_color_stop_rgba(off, *unit(colour, alpha))
    return g


def double_arrow_path(ctx, cx, cy, length, shaft, head_w, head_l, vertical=False):
    """A double-headed arrow centred at (cx, cy), horizontal unless vertical."""
    ctx.save()
    ctx.translate(cx, cy)
    if vertical:
        ctx.rotate(math.pi / 2)
    h = length / 2
    ctx.move_to(-h, 0)
    ctx.line_to(-h + head_l, -head_w / 2)
    ctx.line_to(-h + head_l, -shaft / 2)
    ctx.line_to(h - head_l, -shaft / 2)
    ctx.line_to(h - head_l, -head_w / 2)
    ctx.line_to(h, 0)
    ctx.line_to(h - head_l, head_w / 2)
    ctx.line_to(h - head_l, shaft / 2)
    ctx.line_to(-h + head_l, shaft / 2)
    ctx.line_to(-h + head_l, head_w / 2)
    ctx.close_path()
    ctx.restore()
