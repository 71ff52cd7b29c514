"""Hands a tool over to Debian's own Python when the one it was started on lacks the
modules Debian installs for it.

The art (tools/assetgen) and the difficulty plot draw with cairo and FreeType, which
Debian's python3-cairo and python3-freetype install for /usr/bin/python3 only. A
developer whose `python3` is another install (pyenv, a virtual environment) would meet
an ImportError; instead the tool starts again, with the same arguments, on
/usr/bin/python3, or, where that cannot help, says what to install.

    sys.path.insert(0, <the tools folder>)
    import debian_python
    debian_python.require("cairo")   # before the first `import cairo`
"""

import importlib.util
import os
import sys

DEBIAN_PYTHON = "/usr/bin/python3"
PACKAGES = {"cairo": "python3-cairo", "freetype": "python3-freetype"}


def require(*modules):
    """Returns when every module imports here; otherwise re-runs the program on Debian's
    interpreter, or exits with status 1 naming the packages to install."""
    missing = [name for name in modules if importlib.util.find_spec(name) is None]
    if not missing:
        return
    here = os.path.realpath(sys.executable) if sys.executable else ""
    if here != os.path.realpath(DEBIAN_PYTHON) and os.access(DEBIAN_PYTHON, os.X_OK):
        os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON, sys.argv[0]] + sys.argv[1:])
    packages = " ".join(PACKAGES.get(name, name) for name in missing)
    sys.exit("%s: needs %s with Debian's %s (scripts/deps.sh installs them)"
             % (os.path.basename(sys.argv[0]), DEBIAN_PYTHON, packages))
