"""Standalone pictures (particle textures, backgrounds), one file per recipe entry.

The file's extension says its format: ".png" is written by cairo (no time stamp, so the
same drawing gives the same bytes), ".jpg" goes through Debian's cjpeg at a fixed
quality, which is just as repeatable. With the texpack tool (the build passes it) a
".png" picture keeps the name the game knows it by but holds the engine's texture format
(the engine tells formats apart by their content), so it decodes as fast as an atlas
page; the reference directory then gets the PNG. An image recipe is {"images": [recipe entries]};
a "quality" key on a JPEG entry sets the encoder quality.
"""

import os
import shutil
import subprocess

import pages
import recipe
import registry
import sheet
from registry import RecipeError

JPEG_QUALITY = 90


def _write_jpeg(surface, path, quality):
    cjpeg = shutil.which("cjpeg")
    if not cjpeg:
        raise RecipeError("cjpeg is not installed (Debian package libjpeg-turbo-progs)")
    w, h = surface.get_width(), surface.get_height()
    data = bytes(surface.get_data())
    stride = surface.get_stride()
    rgb = bytearray(w * h * 3)
    for y in range(h):
        row = data[y * stride:y * stride + w * 4]
        out = y * w * 3
        # cairo keeps pixels as native-endian ARGB words, i.e. B, G, R, A in memory.
        rgb[out:out + w * 3:3] = row[2::4]
        rgb[out + 1:out + w * 3:3] = row[1::4]
        rgb[out + 2:out + w * 3:3] = row[0::4]
    ppm = b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb)
    result = subprocess.run([cjpeg, "-quality", str(quality), "-optimize", "-outfile", path],
                            input=ppm, capture_output=True, check=False)
    if result.returncode != 0:
        raise RecipeError("cjpeg failed on %s: %s" % (path, result.stderr.decode(errors="replace")))


def build(recipe_path, out_dir, sheet_dir=None, texpack=None, reference_dir=None):
    design = recipe.load(recipe_path)
    if "images" not in design:
        raise RecipeError("%s has no 'images'" % recipe_path)
    pictures = []
    for name, draw, size, params in recipe.expand(design["images"]):
        quality = params.pop("quality", JPEG_QUALITY)
        try:
            surface = registry.render(draw, params, size)
        except RecipeError as err:
            raise RecipeError("%s: %s: %s" % (recipe_path, name, err)) from err
        path = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if name.endswith(".png"):
            pages.write(surface, path, texpack, as_texture=bool(texpack))
            if reference_dir:
                pages.write(surface, os.path.join(reference_dir, name), None)
        elif name.endswith(".jpg"):
            _write_jpeg(surface, path, quality)
        else:
            raise RecipeError("%s: %s: only .png and .jpg pictures are made" % (recipe_path, name))
        pictures.append((name, surface))
    if sheet_dir:
        title = os.path.splitext(os.path.basename(recipe_path))[0]
        sheet.write(os.path.join(sheet_dir, title + ".png"), os.path.basename(recipe_path), pictures)
