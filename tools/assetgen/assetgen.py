"""Builds the game's runtime asset tree from the recipes in assets/.

    assetgen.py atlas  --recipe R --out DIR [--sheets DIR] [--stamp FILE] [--texpack TOOL]
                       [--reference DIR]
    assetgen.py page   --recipe R --out DIR [--sheets DIR] [--stamp FILE] [--texpack TOOL]
                       [--reference DIR]
    assetgen.py images --recipe R --out DIR [--sheets DIR] [--stamp FILE] [--texpack TOOL]
                       [--reference DIR]
    assetgen.py font   --recipe R --out DIR [--sheets DIR] [--stamp FILE] [--texpack TOOL]
                       [--reference DIR]
    assetgen.py sound  --recipe R --name FILE --out DIR [--stamp FILE] [--web-out DIR]
    assetgen.py music  --recipe R --out DIR [--stamp FILE]

Each call makes one unit of the tree, so the build can run many of them in parallel and
rebuild only the units whose recipe or generator changed; the stamp file is written
last, so a failed run leaves no stamp and is retried. A broken recipe or a missing
source stops with one line naming the recipe and what is wrong, and exit status 1.

--web-out DIR writes each sound effect a second time, as Ogg Vorbis under the same name,
into DIR: the browser build's sounds (it decodes no MP3).

--texpack names the build's texture writer: atlas and font pages are then packed tight
and written as the engine's texture files, and pictures named .png hold that format too (a page group puts several atlases and fonts on
one page, see pagegroup.py); --reference DIR also writes each atlas and font
as it was made before (untrimmed, power-of-two PNG pages), for the pixel comparison test.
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
    parser.add_argument("kind", choices=["atlas", "page", "images", "font", "sound", "music"])
    parser.add_argument("--recipe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--sheets")
    parser.add_argument("--stamp")
    parser.add_argument("--name")
    parser.add_argument("--texpack")
    parser.add_argument("--reference")
    parser.add_argument("--web-out")
    args = parser.parse_args(argv)
    try:
        # Each kind imports only what it uses: a sound step does not load the art.
        if args.kind in ("atlas", "page", "images"):
            import art  # noqa: F401  (registers every drawer)
            import atlas
            import images
            import pagegroup
            if args.kind == "atlas":
                atlas.build(args.recipe, args.out, args.sheets, args.texpack, args.reference)
            elif args.kind == "page":
                pagegroup.build(args.recipe, args.out, args.sheets, args.texpack, args.reference)
            else:
                images.build(args.recipe, args.out, args.sheets, args.texpack, args.reference)
        elif args.kind == "font":
            import fontgen
            fontgen.build(args.recipe, args.out, args.sheets, args.texpack, args.reference)
        elif args.kind == "sound":
            import sfx
            if not args.name:
                raise RecipeError("sound needs --name")
            sfx.build(args.recipe, args.name, args.out, args.web_out)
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
