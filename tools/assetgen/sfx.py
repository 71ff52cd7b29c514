"""Sound effects: each one a few layers of tones, bells and noise, mixed and finished.

A sound recipe file is {"folder": where in the tree, "effects": {file name: {"layers":
[layer, ...]}}}; the game finds effects by bare name through that folder. A layer is
{"type": "tone" | "bell" | "noise" | "arp", "at": start in seconds, "gain": level, ...}
plus the parameters of synth.tone, synth.bell or synth.noise; a pitch is given as "hz"
(a number, or [from, to] for a glide) or "note" (MIDI note numbers, the same way). An
"arp" plays "notes" one after another every "step" seconds with the voice named by
"voice" ("tone" or "bell") and that voice's parameters. Noise seeds come from the
sound's name and the layer's position, so sounds never share their noise by accident.
Every effect is finished the same way (synth.finish): matched loudness, a -3 dBFS peak,
5 ms fades; an effect longer than MAX_SECONDS is refused as a broken recipe.
"""

import os
import zlib

import encode
import recipe
import synth
from registry import RecipeError

MAX_SECONDS = 1.5
_COMMON = {"type", "at", "gain"}
_VOICES = {
    "tone": {"dur", "wave", "attack", "decay", "hold", "vibrato", "vib_rate"},
    "bell": {"dur", "decay", "ratio", "index", "attack"},
    "noise": {"dur", "lowpass", "highpass", "attack", "decay", "hold"},
}


def _pitch(name, index, layer):
    if "hz" in layer:
        return layer["hz"]
    if "note" in layer:
        note = layer["note"]
        if isinstance(note, list):
            return [synth.midi_hz(n) for n in note]
        return synth.midi_hz(note)
    raise RecipeError("%s: layer %d (%s) needs hz or note" % (name, index, layer.get("type")))


def _voice(kind, layer, pitch, seed):
    params = {k: v for k, v in layer.items() if k in _VOICES[kind]}
    if kind == "tone":
        return synth.tone(pitch, **params)
    if kind == "bell":
        if isinstance(pitch, list):
            raise ValueError("a bell cannot glide")
        return synth.bell(pitch, **params)
    return synth.noise(seed=seed, **params)


def render_layers(name, layers):
    if not isinstance(layers, list) or not layers:
        raise RecipeError("%s has no layers" % name)
    out = synth.silence(0.01)
    for index, layer in enumerate(layers):
        kind = layer.get("type")
        seed = zlib.crc32(("%s/%d" % (name, index)).encode())
        if kind == "arp":
            voice = layer.get("voice", "tone")
            if voice not in ("tone", "bell"):
                raise RecipeError("%s: an arp's voice is tone or bell" % name)
            allowed = _COMMON | _VOICES[voice] | {"notes", "step", "voice"}
            unknown = set(layer) - allowed
            if unknown:
                raise RecipeError("%s: layer %d has unknown keys %s" % (name, index, sorted(unknown)))
            for k, note in enumerate(layer.get("notes", [])):
                buf = _voice(voice, layer, synth.midi_hz(note), seed)
                synth.add(out, buf, layer.get("at", 0.0) + k * layer.get("step", 0.1), layer.get("gain", 1.0))
            continue
        if kind not in _VOICES:
            raise RecipeError("%s: layer %d has unknown type %r" % (name, index, kind))
        unknown = set(layer) - _COMMON - _VOICES[kind] - {"hz", "note"}
        if unknown:
            raise RecipeError("%s: layer %d has unknown keys %s" % (name, index, sorted(unknown)))
        if "dur" not in layer:
            raise RecipeError("%s: layer %d needs a dur" % (name, index))
        pitch = None if kind == "noise" else _pitch(name, index, layer)
        buf = _voice(kind, layer, pitch, seed)
        synth.add(out, buf, layer.get("at", 0.0), layer.get("gain", 1.0))
    return out


def build(recipe_path, name, out_dir, web_out=None):
    """Writes effect `name` into out_dir; with web_out, also an Ogg Vorbis copy under the
    same name there, for the browser build, which decodes no MP3."""
    design = recipe.load(recipe_path)
    effects = design.get("effects")
    if not isinstance(effects, dict):
        raise RecipeError("%s has no 'effects'" % recipe_path)
    if name not in effects:
        raise RecipeError("%s has no recipe for %s" % (recipe_path, name))
    try:
        buf = render_layers(name, effects[name].get("layers"))
    except (TypeError, ValueError) as err:
        raise RecipeError("%s: %s: %s" % (recipe_path, name, err)) from err
    seconds = len(buf) / synth.RATE
    if seconds > MAX_SECONDS:
        raise RecipeError("%s: %s lasts %.2f s, more than %.1f s" % (recipe_path, name, seconds, MAX_SECONDS))
    buf = synth.finish(buf)
    folder = os.path.join(out_dir, design.get("folder", ""))
    os.makedirs(folder, exist_ok=True)
    encode.by_extension(buf, os.path.join(folder, name))
    if web_out:
        web_folder = os.path.join(web_out, design.get("folder", ""))
        os.makedirs(web_folder, exist_ok=True)
        encode.ogg(buf, os.path.join(web_folder, name))
