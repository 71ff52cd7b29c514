"""Texture pages as the game loads them: trimmed frames and the runtime file format.

The runtime tree holds each page as a texture file of the engine's own format
(engine/render/TexCodec.h), written by the build's `texpack` tool from cairo's pixels as
they lie in memory (premultiplied, so nothing is lost on the way); without the tool a
page is a PNG, as the generator's own tests make them. Frames are trimmed to the pixels
they cover, keeping one fully transparent pixel all round so filtering at the edge reads
what the untrimmed frame would have shown; the atlas records the trim (offset and source
size) and the engine places the trimmed image where the untrimmed one was.
"""

import os
import subprocess
import sys

from registry import RecipeError


def runtime_name(page, texpack):
    """The page's file in the runtime tree: the recipe's name, as a texture file if possible."""
    if texpack and page.endswith(".png"):
        return page[:-4] + ".tex"
    return page


def write(surface, path, texpack, as_texture=None):
    """Writes a cairo ARGB32 surface as a texture file (through texpack) or a PNG: a texture
    file when `as_texture` says so, by default when the name ends in .tex."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if as_texture is None:
        as_texture = path.endswith(".tex")
    if not as_texture:
        surface.write_to_png(path)
        return
    if not texpack:
        raise RecipeError("%s: a texture file needs the texpack tool" % path)
    surface.flush()
    cmd = [texpack, "--width", str(surface.get_width()), "--height", str(surface.get_height()),
           "--stride", str(surface.get_stride()), "--out", path]
    result = subprocess.run(cmd, input=bytes(surface.get_data()), capture_output=True, check=False)
    if result.returncode != 0:
        raise RecipeError("texpack failed on %s: %s" % (path, result.stderr.decode(errors="replace").strip()))


def trim_box(surface):
    """(x, y, w, h): the part of the surface with any coverage, one transparent pixel around."""
    w, h = surface.get_width(), surface.get_height()
    stride = surface.get_stride()
    data = bytes(surface.get_data())
    # cairo keeps pixels as native-endian ARGB words: alpha is the word's top byte.
    a = 3 if sys.byteorder == "little" else 0
    alpha = b"".join(data[y * stride + a:y * stride + w * 4:4] for y in range(h))
    empty = bytes(w)
    rows = [alpha[y * w:(y + 1) * w] for y in range(h)]
    filled = [y for y in range(h) if rows[y] != empty]
    if not filled:
        return 0, 0, min(w, 1), min(h, 1)
    top, bottom = filled[0], filled[-1]
    left, right = w, -1
    for y in range(top, bottom + 1):
        row = rows[y]
        stripped = row.lstrip(b"\0")
        if stripped:
            left = min(left, w - len(stripped))
            right = max(right, len(row.rstrip(b"\0")) - 1)
    left, top = max(left - 1, 0), max(top - 1, 0)
    right, bottom = min(right + 1, w - 1), min(bottom + 1, h - 1)
    return left, top, right - left + 1, bottom - top + 1
