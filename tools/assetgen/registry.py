"""The table of drawers: named functions that paint one picture each.

Art modules register their drawers with `@drawer(name, size)`; recipes then name a
drawer and its parameters. Keeping the name-to-function table here lets the recipes stay
plain data and lets a broken recipe (an unknown drawer, a parameter the drawer does not
take) be reported with the recipe's own words instead of a Python traceback.
"""

import inspect

import cairo

DRAWERS = {}


class RecipeError(Exception):
    """A recipe asks for something the generator cannot make; the message names it."""


def drawer(name, size):
    """Registers fn(ctx, w, h, **params) as drawer `name` with a default frame size."""

    def register(fn):
        if name in DRAWERS:
            raise RuntimeError("drawer %r registered twice" % name)
        DRAWERS[name] = (fn, tuple(size))
        return fn

    return register


def render(name, params, size=None):
    """Paints drawer `name` into a new transparent ARGB surface and returns it."""
    if name not in DRAWERS:
        raise RecipeError("unknown drawer %r" % name)
    fn, default = DRAWERS[name]
    w, h = size or default
    if not (isinstance(w, int) and isinstance(h, int)) or w < 1 or h < 1 or w > 2048 or h > 2048:
        raise RecipeError("bad size %r for drawer %r" % (size, name))
    accepted = inspect.signature(fn).parameters
    unknown = [k for k in params if k not in accepted]
    if unknown:
        raise RecipeError("drawer %r takes no parameter %s" % (name, ", ".join(sorted(unknown))))
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    try:
        fn(ctx, w, h, **params)
    except (ValueError, KeyError, TypeError) as err:
        raise RecipeError("drawer %r failed: %s" % (name, err)) from err
    surface.flush()
    return surface
