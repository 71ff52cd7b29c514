"""One texture page for several atlases and bitmap fonts: the art one screen draws, so that
its pieces, effects, bar, digits and text come from one texture and share draw calls.

A page-group recipe: {"page": path in the asset tree, "atlases": [atlas recipes],
"fonts": [font recipes]}, recipe paths relative to the group recipe. Every member is drawn
as its own recipe says, then all frames (trimmed as atlas.py trims them) and glyphs are
packed together on the smallest page that takes them. Each atlas still gets its own plist
and each font its own .fnt, all naming the shared page, so the game loads them exactly as
before. The reference directory gets every member as it was made on its own before
(atlas.write_reference, fontgen.write_reference).
"""

import os

import cairo

import atlas
import fontgen
import pack
import pages
import recipe
from registry import RecipeError


def members(recipe_path):
    """(atlas recipe paths, font recipe paths) of a group, as full paths."""
    group = recipe.load(recipe_path)
    for key in ("page", "atlases", "fonts"):
        if key not in group:
            raise RecipeError("%s has no %r" % (recipe_path, key))
    base = os.path.dirname(os.path.abspath(recipe_path))
    resolve = lambda names: [os.path.normpath(os.path.join(base, n)) for n in names]  # noqa: E731
    return group, resolve(group["atlases"]), resolve(group["fonts"])


def build(recipe_path, out_dir, sheet_dir=None, texpack=None, reference_dir=None):
    group, atlas_paths, font_paths = members(recipe_path)
    atlases = [atlas.draw(p) for p in atlas_paths]
    fonts = [fontgen.draw(p) for p in font_paths]
    trim = bool(texpack)
    boxes = [a.boxes(trim) for a in atlases]
    sizes = {}
    for i, a in enumerate(atlases):
        sizes.update({"a%d:%s" % (i, n): b[2:] for n, b in boxes[i].items()})
    for j, f in enumerate(fonts):
        sizes.update({"f%d:%s" % (j, k): wh for k, wh in f.sizes().items()})
    page_size, placed = atlas.packed(recipe_path, sizes, pack.pack_tight if texpack else pack.pack)

    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, *page_size)
    ctx = cairo.Context(page)
    for i, a in enumerate(atlases):
        atlas.paint(ctx, a, boxes[i], placed, "a%d:" % i)
    for j, f in enumerate(fonts):
        fontgen.paint(ctx, f, placed, "f%d:" % j)
    page.flush()
    page_path = os.path.join(out_dir, pages.runtime_name(group["page"], texpack))
    pages.write(page, page_path, texpack)

    for i, a in enumerate(atlases):
        atlas.write_plist(out_dir, a, page_path, page_size, placed, boxes[i], "a%d:" % i)
        if reference_dir:
            atlas.write_reference(reference_dir, a)
        if sheet_dir:
            atlas.write_sheet(sheet_dir, a)
    for j, f in enumerate(fonts):
        fontgen.write_fnt(out_dir, f, page_path, page_size, placed, "f%d:" % j)
        if reference_dir:
            fontgen.write_reference(reference_dir, f)
        fontgen.finish(out_dir, f, sheet_dir, page)
