// FontCache: the glyph atlases of every TrueType font and size in use, so that all the
// labels of one font and size share one atlas, and all atlases share their pages: the
// labels of every font and size draw from one texture.
//
// Pages: a page of the cache's own, which grows, and, once an atlas that carries a frame
// named GLYPH_AREA_FRAME is loaded, that frame: the asset pipeline leaves it empty in the
// page of the play screen's art, so that text and the art around it share draw calls.
// Glyphs go to the frame first and to the cache's page when it is full.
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

    // The frame name an atlas gives its glyph area.
    static constexpr const char* GLYPH_AREA_FRAME = "images/plist/glyph_area.png";
    // Glyphs rasterised from now on go into `frame` first (null: no area any more);
    // SpriteFrameCache calls it as atlases with such a frame come and go. A frame that
    // cannot hold glyphs (rotated, too small) is ignored.
    void setGlyphArea(SpriteFrame* frame);

private:
    FontCache() = default;

    std::vector<RefPtr<GlyphPage>> pages();

    std::map<std::pair<std::string, int>, RefPtr<GlyphAtlas>> mAtlases;
    RefPtr<GlyphPage> mOwnPage;
    RefPtr<GlyphPage> mAreaPage;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> mFonts;
    std::set<std::string> mFailedFonts;                 // missing or unreadable files
    std::set<std::pair<std::string, int>> mFailedSizes; // sizes out of range
};
