"""Sound synthesis from the standard library: oscillators, noise, envelopes, mixing.

Buffers are `array('f')` of mono samples in -1..1 at RATE. Everything is computed, not
sampled, and the only randomness is a `random.Random` seeded by the caller, so the same
recipe always gives the same samples. Loops that must be fast (mixing, scaling) go
through `map` over whole slices rather than Python-level index loops.

Finishing (`finish`) makes effects consistent: a soft limiter lifts quiet, spiky sounds
towards a common loudness, the peak is set to -3 dBFS (a dense sound that would still
be far louder than the rest is turned down instead), and 5 ms fades at both ends keep
every edge free of clicks.
"""

import math
import operator
import random
import sys
from array import array

RATE = 44100
PEAK = 10 ** (-3 / 20.0)  # -3 dBFS
TARGET_RMS = 10 ** (-15 / 20.0)
MAX_ABOVE_TARGET = 10 ** (4 / 20.0)
FADE = 0.005


def silence(seconds):
    return array("f", bytes(4 * int(round(seconds * RATE))))


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)


def _wave(kind):
    if kind == "sine":
        return math.sin
    if kind == "triangle":
        return lambda p: (2 / math.pi) * math.asin(math.sin(p))
    if kind == "square":
        # A rounded square: bright but without the harsh aliasing of a hard edge.
        return lambda p: math.tanh(3.0 * math.sin(p))
    if kind == "saw":
        return lambda p: (math.sin(p) - math.sin(2 * p) / 2 + math.sin(3 * p) / 3 - math.sin(4 * p) / 4) * 0.6
    if kind == "organ":
        return lambda p: (math.sin(p) + 0.5 * math.sin(2 * p) + 0.25 * math.sin(3 * p)) / 1.75
    raise ValueError("unknown wave %r" % kind)


def envelope(n, attack, decay, hold=0.0, release=0.01):
    """Linear attack, an optional flat hold, exponential decay (rate per second), and a
    short linear release at the very end so the tail always reaches zero."""
    a = max(1, int(attack * RATE))
    h = int(hold * RATE)
    r = max(1, int(release * RATE))
    out = array("f", bytes(4 * n))
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + h:
            v = 1.0
        else:
            v = math.exp(-decay * (i - a - h) / RATE)
        if i > n - r:
            v *= (n - i) / r
        out[i] = v
    return out


def tone(freq, dur, wave="sine", attack=0.005, decay=6.0, hold=0.0, vibrato=0.0, vib_rate=6.0):
    """An oscillator whose pitch glides exponentially from freq[0] to freq[1]."""
    f0, f1 = (freq, freq) if isinstance(freq, (int, float)) else freq
    n = int(dur * RATE)
    osc = _wave(wave)
    env = envelope(n, attack, decay, hold)
    out = array("f", bytes(4 * n))
    phase = 0.0
    ratio = (f1 / f0) if f0 > 0 else 1.0
    two_pi = 2 * math.pi
    for i in range(n):
        t = i / RATE
        f = f0 * ratio ** (i / n) if n else f0
        if vibrato:
            f *= 1 + vibrato * math.sin(two_pi * vib_rate * t)
        phase += two_pi * f / RATE
        out[i] = osc(phase) * env[i]
    return out


def bell(freq, dur, decay=4.0, ratio=3.5, index=2.0, attack=0.002):
    """A frequency-modulated bell or chime; the brightness dies away with the sound."""
    n = int(dur * RATE)
    env = envelope(n, attack, decay)
    out = array("f", bytes(4 * n))
    w = 2 * math.pi * freq / RATE
    for i in range(n):
        e = env[i]
        out[i] = math.sin(w * i + index * e * math.sin(w * ratio * i)) * e
    return out


def noise(dur, seed, lowpass=None, highpass=None, attack=0.002, decay=20.0, hold=0.0):
    """White noise through one-pole filters; a filter's cutoff may glide [from, to] Hz."""
    n = int(dur * RATE)
    rnd = random.Random(seed)
    env = envelope(n, attack, decay, hold)
    out = array("f", bytes(4 * n))
    lp = _cutoffs(lowpass, n, _low_coeff)
    hp = _cutoffs(highpass, n, _high_coeff)
    low = 0.0
    prev_in = prev_out = 0.0
    for i in range(n):
        x = rnd.uniform(-1, 1)
        if lp:
            a = lp(i)
            low += a * (x - low)
            x = low
        if hp:
            a = hp(i)
            y = a * (prev_out + x - prev_in)
            prev_in, prev_out = x, y
            x = y
        out[i] = x * env[i]
    return out


def _low_coeff(fc):
    return 1 - math.exp(-2 * math.pi * fc / RATE)


def _high_coeff(fc):
    rc = 1 / (2 * math.pi * fc)
    return rc / (rc + 1 / RATE)


def _cutoffs(design, n, coeff):
    """A function of the sample index giving a one-pole filter's coefficient, for a
    cutoff that is fixed or glides exponentially [from, to] Hz over the sound."""
    if design is None:
        return None
    c0, c1 = (design, design) if isinstance(design, (int, float)) else design
    return lambda i: coeff(c0 * (c1 / c0) ** (i / n))


def add(dest, src, at=0.0, gain=1.0):
    """Mixes src into dest starting at `at` seconds, growing dest if needed."""
    off = int(round(at * RATE))
    end = off + len(src)
    if end > len(dest):
        dest.extend(array("f", bytes(4 * (end - len(dest)))))
    scaled = src if gain == 1.0 else array("f", map(operator.mul, src, [gain] * len(src)))
    dest[off:end] = array("f", map(operator.add, dest[off:end], scaled))
    return dest


def add_wrapped(dest, src, at, gain=1.0):
    """Mixes src into a loop buffer; what runs past the end continues at the start, so
    a tail that crosses the loop point is heard when the loop comes round."""
    n = len(dest)
    off = int(round(at * RATE)) % n
    pos = 0
    while pos < len(src):
        take = min(len(src) - pos, n - off)
        piece = src[pos:pos + take]
        if gain != 1.0:
            piece = array("f", map(operator.mul, piece, [gain] * take))
        dest[off:off + take] = array("f", map(operator.add, dest[off:off + take], piece))
        pos += take
        off = 0


def scale(buf, gain):
    return array("f", map(operator.mul, buf, [gain] * len(buf)))


def peak(buf):
    return max((abs(v) for v in buf), default=0.0)


def rms(buf, floor=0.01):
    """RMS over the samples that are not near-silent, so a short sound with a long quiet
    tail is judged by what is heard."""
    loud = [v * v for v in buf if abs(v) > floor]
    return math.sqrt(sum(loud) / len(loud)) if loud else 0.0


def fade_edges(buf, seconds=FADE):
    n = min(len(buf) // 2, int(seconds * RATE))
    for i in range(n):
        g = i / n
        buf[i] *= g
        buf[-1 - i] *= g
    return buf


def finish(buf, max_lift=2.5):
    """Loudness-matches and normalises an effect to a -3 dBFS peak, with faded edges."""
    p = peak(buf)
    if p == 0:
        return fade_edges(buf)
    buf = scale(buf, 1.0 / p)
    level = rms(buf)
    lift = min(max_lift, TARGET_RMS / level) if level > 0 else 1.0
    if lift > 1.0:
        buf = array("f", (math.tanh(lift * v) / math.tanh(lift) for v in buf))
    buf = scale(buf, PEAK / peak(buf))
    # A dense sound (a held square tone) would still be far louder than the rest at
    # this peak; such a sound gives up some peak instead.
    level = rms(buf)
    if level > TARGET_RMS * MAX_ABOVE_TARGET:
        buf = scale(buf, TARGET_RMS * MAX_ABOVE_TARGET / level)
    return fade_edges(buf)


def to_pcm16(buf):
    """Little-endian signed 16-bit samples."""
    pcm = array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in buf))
    if sys.byteorder == "big":
        pcm.byteswap()
    return pcm.tobytes()
