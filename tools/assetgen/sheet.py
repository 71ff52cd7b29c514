"""Contact sheets: every picture of an atlas on a grid with its name, for review.

Each cell shows the picture at its real size on a checkerboard (so transparency and
soft edges are visible) with its name under it. A grey-scale copy of each sheet is
written beside it: the colours must still be told apart by shape alone.
"""

import math
import os

import cairo

CELL_MIN = 110
CELL_MAX = 420
LABEL_H = 30
MARGIN = 8


def _checker(ctx, x, y, w, h, size=8):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_source_rgb(0.80, 0.82, 0.86)
    ctx.paint()
    ctx.set_source_rgb(0.68, 0.70, 0.75)
    for j in range(int(h // size) + 1):
        for i in range(int(w // size) + 1):
            if (i + j) % 2:
                ctx.rectangle(x + i * size, y + j * size, size, size)
    ctx.fill()
    ctx.restore()


def _fit(picture, cell_w):
    """The scale a picture is shown at in a cell: 1, or less for pictures too big."""
    return min(1.0, (cell_w - 2 * MARGIN) / picture.get_width(), 900 / picture.get_height())


def _short(name, prefix):
    return name[len(prefix):] if prefix and name.startswith(prefix) else name


def write(path, title, pictures):
    """pictures: list of (name, cairo surface), drawn in the given order."""
    if not pictures:
        return
    prefix = os.path.commonprefix([n for n, _ in pictures])
    prefix = prefix[: prefix.rfind("/") + 1]
    # Cells fit the widest picture up to CELL_MAX; bigger pictures are shown scaled down
    # (the label says so) so one background does not make the sheet a single column.
    cell_w = min(CELL_MAX, max(CELL_MIN, max(s.get_width() for _, s in pictures) + 2 * MARGIN))
    cols = max(1, min(len(pictures), 1400 // cell_w))
    rows_h = []
    for r in range(math.ceil(len(pictures) / cols)):
        row = pictures[r * cols:(r + 1) * cols]
        rows_h.append(max(s.get_height() * _fit(s, cell_w) for _, s in row) + 2 * MARGIN + LABEL_H)
    width = cols * cell_w
    height = int(40 + sum(rows_h))
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0.16, 0.18, 0.24)
    ctx.paint()
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(16)
    ctx.set_source_rgb(1, 1, 1)
    ctx.move_to(10, 26)
    ctx.show_text("%s  (%d pictures, names after %s)" % (title, len(pictures), prefix or "/"))
    y = 40
    for r, row_h in enumerate(rows_h):
        row = pictures[r * cols:(r + 1) * cols]
        for c, (name, pic) in enumerate(row):
            x = c * cell_w
            pw, ph = pic.get_width(), pic.get_height()
            scale = _fit(pic, cell_w)
            dw, dh = pw * scale, ph * scale
            px = x + (cell_w - dw) / 2
            py = y + MARGIN
            _checker(ctx, px, py, dw, dh)
            ctx.save()
            ctx.translate(px, py)
            ctx.scale(scale, scale)
            ctx.set_source_surface(pic, 0, 0)
            ctx.paint()
            ctx.restore()
            ctx.set_font_size(10)
            ctx.set_source_rgb(0.95, 0.95, 0.95)
            label = _short(name, prefix) + ("  (shown at %d%%)" % round(scale * 100) if scale < 1 else "")
            ext = ctx.text_extents(label)
            while ext.width > cell_w - 4 and len(label) > 4:
                label = label[:-4] + "…"
                ext = ctx.text_extents(label)
            ctx.move_to(x + (cell_w - ext.width) / 2, y + row_h - LABEL_H / 2)
            ctx.show_text(label)
        y += row_h
    surface.flush()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)
    grey = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    g = cairo.Context(grey)
    g.set_source_surface(surface, 0, 0)
    g.paint()
    g.set_operator(cairo.OPERATOR_HSL_SATURATION)
    g.set_source_rgb(0.5, 0.5, 0.5)
    g.paint()
    grey.flush()
    grey.write_to_png(path[:-4] + "-grey.png")
