"""The tools that draw with Debian's cairo and FreeType start on whatever `python3` a
developer has first on PATH: one without Debian's modules hands the run over to
/usr/bin/python3, and where even that cannot help the tool says what to install."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("TAVRONA_SOURCE_DIR",
                        os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
TOOLS = os.path.join(SOURCE, "tools")
DEBIAN_PYTHON = "/usr/bin/python3"


@unittest.skipUnless(os.access(DEBIAN_PYTHON, os.X_OK), "no Debian Python here")
class DebianPythonTest(unittest.TestCase):
    def setUp(self):
        # A copy of Debian's interpreter started with -S has no site packages: it stands
        # for a Python of another install, which has never heard of Debian's cairo.
        self.dir = tempfile.mkdtemp(prefix="debian-python-test-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.other = os.path.join(self.dir, "python3")
        shutil.copy2(os.path.realpath(DEBIAN_PYTHON), self.other)

    def run_tool(self, python, *args):
        return subprocess.run([python, "-S"] + list(args), capture_output=True, text=True,
                              timeout=120)

    def test_a_tool_started_on_another_python_runs_on_debians(self):
        for tool, usage in (("difficulty/plot.py", "usage: plot.py"),
                            ("assetgen/assetgen.py", "usage: assetgen")):
            with self.subTest(tool=tool):
                other = self.run_tool(self.other, "-c", "import cairo")
                self.assertNotEqual(other.returncode, 0, "the stand-in must lack cairo")
                result = self.run_tool(self.other, os.path.join(TOOLS, tool), "--help")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(usage, result.stdout)

    def test_without_the_module_anywhere_it_names_the_package_to_install(self):
        # Debian's own interpreter without its site packages: nothing to hand over to.
        code = ("import sys; sys.path.insert(0, %r); import debian_python; "
                "debian_python.require('cairo')" % TOOLS)
        result = self.run_tool(DEBIAN_PYTHON, "-c", code)
        self.assertEqual(result.returncode, 1)
        self.assertIn("needs /usr/bin/python3 with Debian's python3-cairo", result.stderr)


if __name__ == "__main__":
    unittest.main()
