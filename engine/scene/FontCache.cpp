/*
 * Looks up glyph atlases by font name and pixel size, and builds each on first request. getAtlas()
 * tries the finished atlases, then the recorded failures, then the font bytes in memory, and only
 * then the disk. A new atlas gets its page list from pages(), and setGlyphArea() puts a new area
 * at the front of the lists of atlases made before it.
 */
#include "engine/scene/FontCache.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrame.h"

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

GlyphAtlas* FontCache::getAtlas(const std::string& fontName, int pixelSize) {
    const auto key = std::make_pair(fontName, pixelSize);
    auto found = mAtlases.find(key);
    if (found != mAtlases.end()) {
        return found->second.get();
    }
    if (mFailedSizes.count(key) || mFailedFonts.count(fontName)) {
        return nullptr;
    }
    // A reference into the map, so the assignment below keeps the bytes for other sizes. For a new
    // name operator[] has just added an empty entry, which the failure path erases.
    std::shared_ptr<const std::vector<uint8_t>>& bytes = mFonts[fontName];
    if (!bytes) {
        Files& files = Files::getInstance();
        std::vector<uint8_t> data;
        if (!files.fullPathForFilename(fontName).empty()) {
            data = files.getDataFromFile(fontName);
        }
        if (data.empty()) {
            LOG_WARNING("TextLabel", "font \"%s\" is missing or empty; labels in it stay empty",
                        fontName.c_str());
            mFonts.erase(fontName);
            mFailedFonts.insert(fontName);
            return nullptr;
        }
        bytes = std::make_shared<const std::vector<uint8_t>>(std::move(data));
    }
    GlyphAtlas* atlas = GlyphAtlas::create(fontName, bytes, pixelSize, pages());
    if (!atlas) {
        // A size out of range counts against that size alone; otherwise the font name is marked,
        // and sizes not yet cached give null without another read.
        const bool sizeFault =
            pixelSize < GlyphAtlas::MIN_PIXEL_SIZE || pixelSize > GlyphAtlas::MAX_PIXEL_SIZE;
        if (sizeFault) {
            mFailedSizes.insert(key);
        } else {
            mFailedFonts.insert(fontName);
            mFonts.erase(fontName);
        }
        return nullptr;
    }
    mAtlases.emplace(key, RefPtr<GlyphAtlas>(atlas));
    return atlas;
}

std::vector<RefPtr<GlyphPage>> FontCache::pages() {
    // Made even when there is an area page, as the fallback once that is full.
    if (!mOwnPage) {
        mOwnPage = GlyphPage::create();
    }
    std::vector<RefPtr<GlyphPage>> pages;
    if (mAreaPage) {
        pages.push_back(mAreaPage);
    }
    pages.push_back(mOwnPage);
    return pages;
}

void FontCache::setGlyphArea(SpriteFrame* frame) {
    if (!frame) {
        mAreaPage.reset();
        return;
    }
    // A fresh page would start with no shelves and hand out places that existing glyphs occupy.
    if (mAreaPage && mAreaPage->getTexture() == frame->getTexture()) {
        return; // the same atlas again: its glyphs are still there
    }
    mAreaPage = GlyphPage::createInFrame(frame);
    if (!mAreaPage) {
        LOG_WARNING("TextLabel",
                    "the glyph area '%s' cannot hold glyphs; text gets a page of its own",
                    frame->getName().c_str());
        return;
    }
    for (auto& entry : mAtlases) {
        entry.second->preferPage(mAreaPage.get());
    }
}

void FontCache::clear() {
    mAtlases.clear();
    mOwnPage.reset();
    mAreaPage.reset();
    mFonts.clear();
    mFailedFonts.clear();
    mFailedSizes.clear();
}
