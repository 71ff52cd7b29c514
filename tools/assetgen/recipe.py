"""Reading recipe files: JSON lists of outputs, each naming a drawer and its parameters.

A recipe entry is {"name": ..., "draw": ..., "size": [w, h], other keys = parameters}.
An entry may carry "each": either "colour", which repeats it for the six colours with
{n} the art's file number and {colour} the colour name, or a list of parameter sets.
Names and string parameters are formatted with those values, so one line can stand
for a whole family of frames; values whose key starts with "_" only fill in names.
"""

import json

from palette import FILE_COLOURS
from registry import RecipeError

RESERVED = ("name", "draw", "size", "each")


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError as err:
        raise RecipeError("missing recipe %s" % path) from err
    except json.JSONDecodeError as err:
        raise RecipeError("%s is not valid JSON: %s" % (path, err)) from err


def _expand_each(entry):
    each = entry.get("each")
    if each is None:
        return [{}]
    if each == "colour":
        return [{"n": n, "colour": c} for n, c in enumerate(FILE_COLOURS)]
    if isinstance(each, list) and all(isinstance(v, dict) for v in each):
        return each
    raise RecipeError("entry %r: 'each' must be \"colour\" or a list of objects" % entry.get("name"))


def _format(value, values):
    if isinstance(value, str):
        try:
            return value.format(**values)
        except (KeyError, IndexError, ValueError) as err:
            raise RecipeError("cannot fill in %r: %s" % (value, err)) from err
    if isinstance(value, list):
        return [_format(v, values) for v in value]
    return value


def expand(entries):
    """Yields (name, drawer, size or None, params) for every output of a recipe list."""
    if not isinstance(entries, list):
        raise RecipeError("a recipe's entries must be a list")
    seen = set()
    for entry in entries:
        if not isinstance(entry, dict) or "name" not in entry or "draw" not in entry:
            raise RecipeError("entry %r needs a name and a drawer" % (entry,))
        for values in _expand_each(entry):
            params = {k: v for k, v in entry.items() if k not in RESERVED}
            params.update(values)
            # The file number and "_"-prefixed values only name the output.
            params = {k: v for k, v in params.items() if k != "n" and not k.startswith("_")}
            params = {k: _format(v, values) for k, v in params.items()}
            name = _format(entry["name"], values)
            if name in seen:
                raise RecipeError("%s is listed twice" % name)
            seen.add(name)
            size = entry.get("size")
            if size is not None:
                if not (isinstance(size, list) and len(size) == 2):
                    raise RecipeError("%s: size must be [w, h]" % name)
                size = tuple(size)
            yield name, entry["draw"], size, params
