"""Packing frames into one atlas page: a deterministic skyline packer.

Rectangles are placed largest first (by height, then width, then name, so equal inputs
always give equal pages) at the lowest, then leftmost, spot of the skyline. Each frame
keeps `padding` pixels free on every side; the atlas writer fills that margin with the
frame's own edge pixels so filtering never pulls in a neighbour.

Two page shapes: pack() gives the smallest power-of-two rectangle (wider before taller,
up to 2048) that takes them all; pack_tight() the smallest rectangle of any size (sides a
multiple of 4, up to 2048), for the runtime textures, which the GPU and the memory
budget take at any size (no mipmaps, edges clamped).
"""

MAX_SIDE = 2048


class PackError(Exception):
    pass


def _place(sizes, width, height, padding):
    skyline = [(0, 0, width)]  # (x, y, w): the lowest free y over [x, x + w)
    placed = {}
    for name, w, h in sizes:
        pw, ph = w + 2 * padding, h + 2 * padding
        best = None
        for i, (sx, _, _) in enumerate(skyline):
            if sx + pw > width:
                break
            top, covered, j = 0, 0, i
            while covered < pw:
                top = max(top, skyline[j][1])
                covered = skyline[j][0] + skyline[j][2] - sx
                j += 1
            if top + ph <= height and (best is None or (top, sx) < (best[0], best[1])):
                best = (top, sx)
        if best is None:
            return None
        top, sx = best
        placed[name] = (sx + padding, top + padding, w, h)
        new = []
        for x, y, sw in skyline:
            end = x + sw
            if end <= sx or x >= sx + pw:
                new.append((x, y, sw))
                continue
            if x < sx:
                new.append((x, y, sx - x))
            if end > sx + pw:
                new.append((sx + pw, y, end - sx - pw))
        new.append((sx, top + ph, pw))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                merged[-1] = (merged[-1][0], seg[1], merged[-1][2] + seg[2])
            else:
                merged.append(seg)
        skyline = merged
    return placed


def _page_sizes():
    sides = [1 << k for k in range(5, 12)]
    pages = [(w, h) for w in sides for h in sides if h <= w <= 2 * h]
    pages.sort(key=lambda p: (p[0] * p[1], p[1]))
    return pages


def pack(frames, padding=2):
    """frames: {name: (w, h)} -> ((page w, page h), {name: (x, y, w, h)})."""
    sizes = sorted(((n, w, h) for n, (w, h) in frames.items()), key=lambda s: (-s[2], -s[1], s[0]))
    area = sum((w + 2 * padding) * (h + 2 * padding) for _, w, h in sizes)
    widest = max((w for _, w, _ in sizes), default=0) + 2 * padding
    tallest = max((h for _, _, h in sizes), default=0) + 2 * padding
    for pw, ph in _page_sizes():
        if pw * ph < area or pw < widest or ph < tallest:
            continue
        placed = _place(sizes, pw, ph, padding)
        if placed is not None:
            return (pw, ph), placed
    raise PackError("frames do not fit on a %dx%d page" % (MAX_SIDE, MAX_SIDE))


def _height_used(placed, padding):
    return max((y + h + padding for _, y, _, h in placed.values()), default=0)


def pack_tight(frames, padding=2):
    """frames: {name: (w, h)} -> ((page w, page h), {name: (x, y, w, h)}), least area."""
    sizes = sorted(((n, w, h) for n, (w, h) in frames.items()), key=lambda s: (-s[2], -s[1], s[0]))
    if not sizes:
        return (4, 4), {}
    area = sum((w + 2 * padding) * (h + 2 * padding) for _, w, h in sizes)
    widest = max(w for _, w, _ in sizes) + 2 * padding
    best = None

    def attempt(width):
        nonlocal best
        if width < widest or width > MAX_SIDE:
            return
        placed = _place(sizes, width, MAX_SIDE, padding)
        if placed is None:
            return
        height = (_height_used(placed, padding) + 3) // 4 * 4
        key = (width * height, height, width)
        if best is None or key < best[0]:
            best = (key, (width, height), placed)

    # A coarse sweep of widths, then every multiple of 4 around the best of them.
    low = max(widest, int(area ** 0.5 * 0.5)) // 4 * 4
    for width in range(max(low, 4), MAX_SIDE + 1, 32):
        attempt(width)
    if best is None:
        raise PackError("frames do not fit on a %dx%d page" % (MAX_SIDE, MAX_SIDE))
    centre = best[1][0]
    for width in range(max(centre - 32, 4), min(centre + 32, MAX_SIDE) + 1, 4):
        attempt(width)
    return best[1], best[2]
