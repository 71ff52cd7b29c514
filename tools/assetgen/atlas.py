"""Building one atlas: draw every frame of its recipe, pack them, write page and plist.

An atlas recipe is {"plist": path, "page": path, "frames": [recipe entries]}, paths
relative to the asset tree. Frames are copied onto the page with their edge pixels
extruded one pixel into the padding, so a sprite drawn with linear filtering at a
fractional position never picks up a sliver of the frame next to it.

With the texpack tool (the build passes it) the runtime atlas is packed tight: frames
trimmed to what they cover (pages.trim_box; an entry with "trim": false keeps its whole
frame, for art whose geometry is read as a fraction of the image, such as a radial
gauge, or a particle picture), on the smallest page that takes them, written as a
texture file (the page's name with .tex for .png). Atlases drawn on one screen can share
a page instead (pagegroup.py). A reference directory, when given, gets the atlas as it
was made before: untrimmed frames on a power-of-two PNG page, for the test that compares
the two pixel by pixel.
"""

import os

import cairo

import pack
import pages
import plist
import recipe
import registry
import sheet
from registry import RecipeError

PADDING = 2


class Drawing:
    """An atlas's frames as drawn, before they are placed on a page."""

    def __init__(self, recipe_path, design, pictures, keep_whole):
        self.recipe_path = recipe_path
        self.design = design
        self.pictures = pictures  # [(name, surface)]
        self.keep_whole = keep_whole  # names never trimmed

    def boxes(self, trim):
        """{name: (x, y, w, h)}: the part of each picture that goes on the page."""
        return {n: pages.trim_box(s) if trim and n not in self.keep_whole
                else (0, 0, s.get_width(), s.get_height()) for n, s in self.pictures}

    def sources(self):
        return {n: (s.get_width(), s.get_height()) for n, s in self.pictures}


def draw(recipe_path):
    design = recipe.load(recipe_path)
    for key in ("plist", "page", "frames"):
        if key not in design:
            raise RecipeError("%s has no %r" % (recipe_path, key))
    pictures = []
    keep_whole = set()
    for name, draw_name, size, params in recipe.expand(design["frames"]):
        if params.pop("trim", True) is False:
            keep_whole.add(name)
        try:
            pictures.append((name, registry.render(draw_name, params, size)))
        except RecipeError as err:
            raise RecipeError("%s: frame %s: %s" % (recipe_path, name, err)) from err
    return Drawing(recipe_path, design, pictures, keep_whole)


def packed(recipe_path, sizes, packer):
    try:
        return packer(sizes, PADDING)
    except pack.PackError as err:
        raise RecipeError("%s: %s" % (recipe_path, err)) from err


def paint(ctx, drawing, boxes, placed, prefix=""):
    """Copies each picture's box to its place (keys: prefix + name), edges extruded."""
    for name, surface in drawing.pictures:
        x, y, w, h = placed[prefix + name]
        bx, by, _, _ = boxes[name]
        ctx.set_source_surface(surface.create_for_rectangle(bx, by, w, h), x, y)
        pattern = ctx.get_source()
        pattern.set_extend(cairo.EXTEND_PAD)
        pattern.set_filter(cairo.FILTER_NEAREST)
        ctx.rectangle(x - 1, y - 1, w + 2, h + 2)
        ctx.fill()


def write_plist(out_dir, drawing, page_path, page_size, placed, boxes, prefix=""):
    """Writes the plist naming `page_path` (a full path), frames where `placed` puts them."""
    plist_path = os.path.join(out_dir, drawing.design["plist"])
    os.makedirs(os.path.dirname(plist_path), exist_ok=True)
    texture = os.path.relpath(page_path, os.path.dirname(plist_path))
    frames = {n: placed[prefix + n] for n, _ in drawing.pictures}
    plist.write(plist_path, texture, page_size, frames, boxes, drawing.sources())


def _own_page(out_dir, drawing, trim, packer, page_name, texpack):
    boxes = drawing.boxes(trim)
    page_size, placed = packed(drawing.recipe_path, {n: b[2:] for n, b in boxes.items()}, packer)
    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, *page_size)
    paint(cairo.Context(page), drawing, boxes, placed)
    page.flush()
    page_path = os.path.join(out_dir, page_name)
    pages.write(page, page_path, texpack)
    write_plist(out_dir, drawing, page_path, page_size, placed, boxes)


def write_reference(reference_dir, drawing):
    """The atlas as it was made before its page became a texture file."""
    _own_page(reference_dir, drawing, False, pack.pack, drawing.design["page"], None)


def write_sheet(sheet_dir, drawing):
    title = os.path.splitext(os.path.basename(drawing.design["plist"]))[0]
    sheet.write(os.path.join(sheet_dir, title + ".png"), drawing.design["plist"], drawing.pictures)


def build(recipe_path, out_dir, sheet_dir=None, texpack=None, reference_dir=None):
    drawing = draw(recipe_path)
    _own_page(out_dir, drawing, bool(texpack), pack.pack_tight if texpack else pack.pack,
              pages.runtime_name(drawing.design["page"], texpack), texpack)
    if reference_dir:
        write_reference(reference_dir, drawing)
    if sheet_dir:
        write_sheet(sheet_dir, drawing)
