"""Building one atlas: draw every frame of its recipe, pack them, write page and plist.

An atlas recipe is {"plist": path, "page": path, "frames": [recipe entries]}, paths
relative to the asset tree. Frames are copied onto the page with their edge pixels
extruded one pixel into the padding, so a sprite drawn with linear filtering at a
fractional position never picks up a sliver of the frame next to it.
"""

import os

import cairo

import pack
import plist
import recipe
import registry
import sheet
from registry import RecipeError

PADDING = 2


def build(recipe_path, out_dir, sheet_dir=None):
    design = recipe.load(recipe_path)
    for key in ("plist", "page", "frames"):
        if key not in design:
            raise RecipeError("%s has no %r" % (recipe_path, key))
    pictures = []
    for name, draw, size, params in recipe.expand(design["frames"]):
        try:
            pictures.append((name, registry.render(draw, params, size)))
        except RecipeError as err:
            raise RecipeError("%s: frame %s: %s" % (recipe_path, name, err)) from err
    frames = {n: (s.get_width(), s.get_height()) for n, s in pictures}
    try:
        page_size, placed = pack.pack(frames, PADDING)
    except pack.PackError as err:
        raise RecipeError("%s: %s" % (recipe_path, err)) from err

    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, *page_size)
    ctx = cairo.Context(page)
    for name, surface in pictures:
        x, y, w, h = placed[name]
        ctx.save()
        ctx.set_source_surface(surface, x, y)
        pattern = ctx.get_source()
        pattern.set_extend(cairo.EXTEND_PAD)
        pattern.set_filter(cairo.FILTER_NEAREST)
        ctx.rectangle(x - 1, y - 1, w + 2, h + 2)
        ctx.fill()
        ctx.restore()
    page.flush()

    plist_path = os.path.join(out_dir, design["plist"])
    page_path = os.path.join(out_dir, design["page"])
    os.makedirs(os.path.dirname(plist_path), exist_ok=True)
    os.makedirs(os.path.dirname(page_path), exist_ok=True)
    page.write_to_png(page_path)
    texture = os.path.relpath(page_path, os.path.dirname(plist_path))
    plist.write(plist_path, texture, page_size, placed)
    if sheet_dir:
        title = os.path.splitext(os.path.basename(design["plist"]))[0]
        sheet.write(os.path.join(sheet_dir, title + ".png"), design["plist"], pictures)
