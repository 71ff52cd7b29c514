"""Writing an atlas's frame list as the XML property list the engine's loader reads.

One page per atlas; every frame is unrotated and untrimmed (offset {0,0}, source size
equal to the frame), which keeps the loader trivial and the art exactly as drawn.
"""

from xml.sax.saxutils import escape


def write(path, texture_file, page_size, frames):
    """frames: {name: (x, y, w, h)}, written in name order."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<plist version="1.0"><dict>',
        "  <key>frames</key><dict>",
    ]
    for name in sorted(frames):
        x, y, w, h = frames[name]
        lines += [
            "    <key>%s</key><dict>" % escape(name),
            "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
            "      <key>offset</key><string>{0,0}</string>",
            "      <key>rotated</key><false/>",
            "      <key>sourceSize</key><string>{%d,%d}</string>" % (w, h),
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
