// FontCache: the glyph atlases of every TrueType font and size in use, so that all the
// labels of one font and size share one atlas (and one texture).
//
// Fonts are named like any resource, relative to the Files resource root, and read once
// per file; each size is an atlas of its own over the same bytes. A missing or unreadable
// font, or a size out of range, gives null and one warning naming the file (the first
// time only; a label then simply draws nothing).
//
// Ownership: the cache keeps one reference to each atlas it made until clear(); labels
// retain the atlas they use, so clearing never pulls a page from under a label.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/GlyphAtlas.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FontCache {
public:
    static FontCache& getInstance();

    // The atlas for `fontName` at `pixelSize` pixels per em, or null (see above). The
    // caller retains it if it keeps it.
    GlyphAtlas* getAtlas(const std::string& fontName, int pixelSize);

    // Forgets every atlas and font, and every failure, so a later call reads again.
    void clear();

private:
    FontCache() = default;

    std::map<std::pair<std::string, int>, RefPtr<GlyphAtlas>> mAtlases;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> mFonts;
    std::set<std::string> mFailedFonts;                 // missing or unreadable files
    std::set<std::pair<std::string, int>> mFailedSizes; // sizes out of range
};
