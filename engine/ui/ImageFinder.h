// ImageFinder: turns an image name from a layout file or a widget call into a sprite frame.
//
// The game names its images by the frame names of its atlases
// ("images/plist/UI/btn_green.png"), but a few pictures (backgrounds) are plain PNGs in the
// asset tree. A name is looked up as a frame of a loaded atlas first, then as a PNG of
// that name used whole, so a layout need not know which kind an image is.
//
// Ownership: the frames returned belong to the frame cache, or are autoreleased (a frame
// made for a whole PNG); whoever keeps one retains it.
//
// Bad input: an empty name, or one that is neither a frame nor a readable PNG, gives null.
// find() is silent, for callers that report the fault with more context themselves;
// findOrWarn() warns once per name.
#pragma once

#include <string>

class SpriteFrame;

class ImageFinder {
public:
    static SpriteFrame* find(const std::string& name);
    // As find, with one warning per missing name saying who asked (`who`).
    static SpriteFrame* findOrWarn(const std::string& name, const char* who);
    // Forgets which names were warned about (LayoutLoader::clearCache calls it).
    static void forgetReports();
};
