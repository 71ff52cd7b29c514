"""Encoding samples with Debian's command-line encoders: lame for MP3, oggenc for Vorbis.

Samples go to the encoder's standard input as raw 16-bit PCM, so no temporary file is
needed. Both encoders are deterministic for the same input and options: lame writes no
date, and oggenc gets a fixed stream serial number (its default is random).
"""

import shutil
import subprocess

from registry import RecipeError
from synth import RATE, to_pcm16

OGG_SERIAL = 7341


def _tool(name, package):
    path = shutil.which(name)
    if not path:
        raise RecipeError("%s is not installed (Debian package %s)" % (name, package))
    return path


def _run(cmd, data, out_path):
    result = subprocess.run(cmd, input=data, capture_output=True, check=False)
    if result.returncode != 0:
        raise RecipeError("encoding %s failed: %s" % (out_path, result.stderr.decode(errors="replace").strip()))


def mp3(buf, out_path, bitrate=128):
    lame = _tool("lame", "lame")
    cmd = [lame, "--quiet", "-r", "-s", str(RATE / 1000.0), "--bitwidth", "16", "--signed",
           "--little-endian", "-m", "m", "-b", str(bitrate), "-q", "2", "--noreplaygain", "-", out_path]
    _run(cmd, to_pcm16(buf), out_path)


def ogg(buf, out_path, quality=5):
    oggenc = _tool("oggenc", "vorbis-tools")
    cmd = [oggenc, "-Q", "-r", "-B", "16", "-C", "1", "-R", str(RATE), "-q", str(quality),
           "-s", str(OGG_SERIAL), "-o", out_path, "-"]
    _run(cmd, to_pcm16(buf), out_path)


def by_extension(buf, out_path):
    if out_path.endswith(".mp3"):
        mp3(buf, out_path)
    elif out_path.endswith(".ogg"):
        ogg(buf, out_path)
    else:
        raise RecipeError("%s: only .mp3 and .ogg sounds are made" % out_path)
