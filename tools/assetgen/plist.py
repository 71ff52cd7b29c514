"""Writing an atlas's frame list as the XML property list the engine's loader reads.

One page per atlas; frames are never rotated. A trimmed frame gives the rectangle of its
trimmed pixels, the offset from the untrimmed picture's centre to theirs (x right, y up)
and the untrimmed size, which the engine uses to place the trimmed image where the
whole picture would have drawn it.
"""

from xml.sax.saxutils import escape


def _number(value):
    return ("%d" % value) if value == int(value) else ("%g" % value)


def write(path, texture_file, page_size, frames, boxes=None, sources=None):
    """frames: {name: (x, y, w, h)} on the page, written in name order; boxes: {name:
    (bx, by, w, h)}, each frame's part of its picture, and sources: {name: (w, h)}, the
    pictures' sizes (both omitted: untrimmed)."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<plist version="1.0"><dict>',
        "  <key>frames</key><dict>",
    ]
    for name in sorted(frames):
        x, y, w, h = frames[name]
        sw, sh = sources[name] if sources else (w, h)
        bx, by = boxes[name][:2] if boxes else (0, 0)
        ox = bx + w / 2.0 - sw / 2.0
        oy = sh / 2.0 - (by + h / 2.0)
        lines += [
            "    <key>%s</key><dict>" % escape(name),
            "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
            "      <key>offset</key><string>{%s,%s}</string>" % (_number(ox), _number(oy)),
            "      <key>rotated</key><false/>",
            "      <key>sourceSize</key><string>{%d,%d}</string>" % (sw, sh),
            "    </dict>",
        ]
    lines += [
        "  </dict>",
        "  <key>metadata</key><dict>",
        "    <key>textureFileName</key><string>%s</string>" % escape(texture_file),
        "    <key>size</key><string>{%d,%d}</string>" % page_size,
        "  </dict>",
        "</dict></plist>",
        "",
    ]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))
