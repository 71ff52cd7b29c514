"""Builds the game's runtime asset tree from the recipes in assets/.

    assetgen.py atlas  --recipe R --out DIR [--sheets DIR] [--stamp FILE]
    assetgen.py images --recipe R --out DIR [--sheets DIR] [--stamp FILE]
    assetgen.py font   --recipe R --out DIR [--sheets DIR] [--stamp FILE]
    assetgen.py sound  --recipe R --name FILE --out DIR [--stamp FILE]
    assetgen.py music  --recipe R --out DIR [--stamp FILE]

Each call makes one unit of the tree, so the build can run many of them in parallel and
rebuild only the units whose recipe or generator changed; the stamp file is written
last, so a failed run leaves no stamp and is retried. A broken recipe or a missing
source stops with one line naming the recipe and what is wrong, and exit status 1.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import debian_python  # noqa: E402

debian_python.require("cairo", "freetype")
from registry import RecipeError  # noqa: E402


def main(argv):
    parser = argparse.ArgumentParser(prog="assetgen")
    parser.add_argument("kind", choices=["atlas", "images", "font", "sound", "music"])
    parser.add_argument("--recipe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--sheets")
    parser.add_argument("--stamp")
    parser.add_argument("--name")
    args = parser.parse_args(argv)
    try:
        # Each kind imports only what it uses: a sound step does not load the art.
        if args.kind in ("atlas", "images"):
            import art  # noqa: F401  (registers every drawer)
            import atlas
            import images
            (atlas if args.kind == "atlas" else images).build(args.recipe, args.out, args.sheets)
        elif args.kind == "font":
            import fontgen
            fontgen.build(args.recipe, args.out, args.sheets)
        elif args.kind == "sound":
            import sfx
            if not args.name:
                raise RecipeError("sound needs --name")
            sfx.build(args.recipe, args.name, args.out)
        else:
            import music
            music.build(args.recipe, args.out)
    except (RecipeError, OSError) as err:
        print("assetgen: error: %s" % err, file=sys.stderr)
        return 1
    if args.stamp:
        os.makedirs(os.path.dirname(os.path.abspath(args.stamp)), exist_ok=True)
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("%s %s\n" % (args.kind, args.name or args.recipe))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
