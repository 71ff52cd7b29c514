"""Bitmap fonts: AngelCode text .fnt files with one page, made from a TrueType font.

FreeType loads the font and gives every glyph's outline and metrics; cairo fills and
strokes that outline, which gives a clean thick outline and a gradient fill without a
pixel-level dilation pass. The glyphs are baked in their final colours (the labels
that use these fonts show them as drawn), with a dark outline and a small drop shadow
so numbers stay readable over busy art. Glyph cells include the outline and shadow; the
advance grows by the outline width so outlined glyphs do not crowd each other.

A font recipe: {"fnt": path, "page": path, "font": TrueType file, "size": pixels,
"outline": pixels, "fill": [top colour, bottom colour], "outline_colour": colour,
"shadow": [dx, dy], "first": 32, "last": 126, "copy_ttf": path or absent}.
The TrueType file is also copied into the tree when "copy_ttf" names where, since the
game's TrueType labels use the same face. The page is a texture file when the build gives
the texpack tool (see pages.py); "page" names it as a PNG either way.
"""

import os
import shutil

import cairo
import freetype

import pack
import pages
import recipe
import sheet
from paint import linear
from palette import rgb
from registry import RecipeError


def _outline_path(ctx, outline, ox, oy):
    """Lays a FreeType outline (26.6 units, y up) into cairo at (ox, oy) with y down."""
    state = {"last": (0.0, 0.0)}

    def pt(v):
        return ox + v.x / 64.0, oy - v.y / 64.0

    def move_to(a, _):
        if state.get("open"):
            ctx.close_path()
        state["open"] = True
        state["last"] = pt(a)
        ctx.move_to(*state["last"])

    def line_to(a, _):
        state["last"] = pt(a)
        ctx.line_to(*state["last"])

    def conic_to(a, b, _):
        (x0, y0), (cx, cy), (x1, y1) = state["last"], pt(a), pt(b)
        ctx.curve_to(x0 + (cx - x0) * 2 / 3, y0 + (cy - y0) * 2 / 3,
                     x1 + (cx - x1) * 2 / 3, y1 + (cy - y1) * 2 / 3, x1, y1)
        state["last"] = (x1, y1)

    def cubic_to(a, b, c, _):
        state["last"] = pt(c)
        ctx.curve_to(*pt(a), *pt(b), *state["last"])

    outline.decompose(None, move_to=move_to, line_to=line_to, conic_to=conic_to, cubic_to=cubic_to)
    if state.get("open"):
        ctx.close_path()


def _render_glyph(face, code, design, ascent):
    flags = freetype.FT_LOAD_NO_BITMAP | freetype.FT_LOAD_NO_HINTING
    face.load_char(chr(code), flags)
    glyph = face.glyph
    advance = glyph.advance.x / 64.0
    box = glyph.outline.get_cbox()
    pad = design["outline"] + 2
    sdx, sdy = design["shadow"]
    if box.xMax <= box.xMin or box.yMax <= box.yMin:
        return None, advance, (0, 0)
    x0, x1 = box.xMin / 64.0 - pad, box.xMax / 64.0 + pad + max(sdx, 0)
    y_top, y_bot = box.yMax / 64.0 + pad, box.yMin / 64.0 - pad - max(sdy, 0)
    w, h = int(x1 - x0) + 2, int(y_top - y_bot) + 2
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ox, oy = -x0 + 1, y_top + 1
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    top, bottom = design["fill"]
    line = rgb(design["outline_colour"])
    # Shadow, outline, fill: the outline stroke is twice its width and the fill covers
    # its inner half, so the visible outline is exactly "outline" pixels wide.
    _outline_path(ctx, glyph.outline, ox + sdx, oy + sdy)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.set_line_width(design["outline"] * 2)
    ctx.stroke_preserve()
    ctx.fill()
    _outline_path(ctx, glyph.outline, ox, oy)
    ctx.set_source_rgba(line[0] / 255, line[1] / 255, line[2] / 255, 1)
    ctx.set_line_width(design["outline"] * 2)
    ctx.stroke_preserve()
    ctx.set_source(linear(0, oy - ascent * 0.75, 0, oy, [(0, rgb(top), 1), (1, rgb(bottom), 1)]))
    ctx.fill()
    surface.flush()
    # Offsets from the pen position: left edge of the cell and its top below the line top.
    return surface, advance, (x0 - 1, ascent - y_top - 1)


def _check(design, path):
    for key in ("fnt", "page", "font", "size", "outline", "fill", "outline_colour"):
        if key not in design:
            raise RecipeError("%s has no %r" % (path, key))
    if not os.path.isfile(design["font"]):
        raise RecipeError("%s: missing source font %s" % (path, design["font"]))
    design.setdefault("shadow", [0, 0])
    design.setdefault("first", 32)
    design.setdefault("last", 126)


class Drawing:
    """A font's glyphs as drawn, before they are placed on a page."""

    def __init__(self, design, face, glyphs, ascent, line_height):
        self.design = design
        self.face = face
        self.glyphs = glyphs  # code -> (surface or None, advance, (xoffset, yoffset))
        self.ascent = ascent
        self.line_height = line_height

    def sizes(self):
        """{str(code): (w, h)} of the glyphs with pixels, what a packer places."""
        return {str(c): (g[0].get_width(), g[0].get_height()) for c, g in self.glyphs.items() if g[0]}


def draw(recipe_path):
    design = recipe.load(recipe_path)
    _check(design, recipe_path)
    try:
        face = freetype.Face(design["font"])
    except freetype.FT_Exception as err:
        raise RecipeError("%s: cannot read font %s: %s" % (recipe_path, design["font"], err)) from err
    face.set_char_size(int(design["size"] * 64))
    outline = design["outline"]
    ascent = face.size.ascender / 64.0 + outline
    line_height = int(round(face.size.height / 64.0 + 2 * outline))
    glyphs = {}
    for code in range(design["first"], design["last"] + 1):
        if face.get_char_index(code) == 0:
            raise RecipeError("%s: the font has no glyph for %r" % (recipe_path, chr(code)))
        surface, advance, offset = _render_glyph(face, code, design, ascent)
        glyphs[code] = (surface, int(round(advance + outline)), offset)
    return Drawing(design, face, glyphs, ascent, line_height)


def paint(ctx, drawing, placed, prefix=""):
    """Paints the glyphs onto a page at their places (keys: prefix + str(code))."""
    for code, (surface, _, _) in drawing.glyphs.items():
        if surface:
            x, y, _, _ = placed[prefix + str(code)]
            ctx.set_source_surface(surface, x, y)
            ctx.paint()


def write_fnt(out_dir, drawing, page_path, page_size, placed, prefix=""):
    """Writes the .fnt naming `page_path` (a full path), glyphs where `placed` puts them."""
    design = drawing.design
    fnt_path = os.path.join(out_dir, design["fnt"])
    os.makedirs(os.path.dirname(fnt_path), exist_ok=True)
    family = drawing.face.family_name.decode("utf-8", "replace")
    lines = [
        'info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=2,2 outline=%d' % (family, design["size"], design["outline"]),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
        "greenChnl=0 blueChnl=0" % (drawing.line_height, int(round(drawing.ascent)), page_size[0],
                                    page_size[1]),
        'page id=0 file="%s"' % os.path.relpath(page_path, os.path.dirname(fnt_path)),
        "chars count=%d" % len(drawing.glyphs),
    ]
    for code in sorted(drawing.glyphs):
        _, advance, (xo, yo) = drawing.glyphs[code]
        x, y, w, h = placed.get(prefix + str(code), (0, 0, 0, 0))
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (code, x, y, w, h, int(round(xo)), int(round(yo)), advance))
    with open(fnt_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def _own_page(out_dir, drawing, page_name, packer, texpack):
    page_size, placed = packer(drawing.sizes(), 2)
    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, *page_size)
    paint(cairo.Context(page), drawing, placed)
    page.flush()
    page_path = os.path.join(out_dir, page_name)
    pages.write(page, page_path, texpack)
    write_fnt(out_dir, drawing, page_path, page_size, placed)
    return page


def write_reference(reference_dir, drawing):
    """The font as it was made before its page became a texture file."""
    _own_page(reference_dir, drawing, drawing.design["page"], pack.pack, None)


def build(recipe_path, out_dir, sheet_dir=None, texpack=None, reference_dir=None):
    """Writes the font; with texpack its page is a tight texture file, and a reference
    directory gets the font as it was made before (a power-of-two PNG page)."""
    drawing = draw(recipe_path)
    page = _own_page(out_dir, drawing, pages.runtime_name(drawing.design["page"], texpack),
                     pack.pack_tight if texpack else pack.pack, texpack)
    if reference_dir:
        write_reference(reference_dir, drawing)
    finish(out_dir, drawing, sheet_dir, page)


def finish(out_dir, drawing, sheet_dir, page):
    """What a font brings besides its page: the TrueType copy and the contact sheet."""
    design = drawing.design
    glyphs = drawing.glyphs
    if design.get("copy_ttf"):
        target = os.path.join(out_dir, design["copy_ttf"])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(design["font"], target)
    if sheet_dir:
        title = os.path.splitext(os.path.basename(design["fnt"]))[0]
        sample = _sample(glyphs, "Score 12,345  +50  LEVEL 7  x3  98%")
        sheet.write(os.path.join(sheet_dir, "font-%s.png" % title), design["fnt"],
                    [(design["page"], page), ("sample", sample)])


def _sample(glyphs, text):
    """A line of text set with the baked glyphs, to judge spacing and legibility."""
    width = sum(glyphs[ord(ch)][1] for ch in text) + 40
    height = max((g[0].get_height() + int(g[2][1]) for g in glyphs.values() if g[0]), default=10) + 20
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0.35, 0.25, 0.6)
    ctx.paint()
    pen = 20
    for ch in text:
        g, advance, (xo, yo) = glyphs[ord(ch)]
        if g:
            ctx.set_source_surface(g, pen + xo, 10 + yo)
            ctx.paint()
        pen += advance
    surface.flush()
    return surface
