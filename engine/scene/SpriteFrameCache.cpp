/*
 * Keeps one shared table from names to frames, filled from whole atlases or frame by frame.
 * mFrames answers lookups, mAtlases remembers which frames an atlas brought so that removeAtlas
 * can take them back, and mWarnedMissing holds getFrame to one warning per absent name. Adding or
 * removing an atlas that has the glyph area frame also updates the font cache.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"
#include "engine/scene/FontCache.h"

namespace {

const char* const kTag = "sprite";

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addAtlas(const std::string& plistName) {
    if (isAtlasLoaded(plistName)) {
        return true;
    }
    const double traced = StartupTrace::now();
    Atlas* atlas = Atlas::createFromFile(plistName);
    if (!atlas) {
        return false;
    }
    addAtlas(atlas);
    StartupTrace::step("atlas " + plistName, traced);
    return true;
}

void SpriteFrameCache::addAtlas(Atlas* atlas) {
    if (!atlas) {
        return;
    }
    mAtlases[atlas->getName()] = atlas;
    for (const auto& [name, frame] : atlas->getFrames()) {
        const auto existing = mFrames.find(name);
        // Comparing pointers lets the same atlas be added again without a warning for each of its
        // frames.
        if (existing != mFrames.end() && existing->second.get() != frame.get()) {
            LOG_WARNING(kTag, "frame '%s' is in two atlases; the one from %s is kept", name.c_str(),
                        atlas->getName().c_str());
        }
        mFrames[name] = frame;
        // The name exists now, so if it is removed later, getFrame may warn about it once more.
        mWarnedMissing.erase(name);
    }
    if (SpriteFrame* area = atlas->getFrame(FontCache::GLYPH_AREA_FRAME)) {
        FontCache::getInstance().setGlyphArea(area);
    }
}

bool SpriteFrameCache::isAtlasLoaded(const std::string& plistName) const {
    return mAtlases.count(plistName) != 0;
}

void SpriteFrameCache::removeAtlas(const std::string& plistName) {
    const auto found = mAtlases.find(plistName);
    if (found == mAtlases.end()) {
        return;
    }
    if (found->second->getFrame(FontCache::GLYPH_AREA_FRAME)) {
        FontCache::getInstance().setGlyphArea(nullptr);
    }
    for (const auto& [name, frame] : found->second->getFrames()) {
        const auto cached = mFrames.find(name);
        // A name since taken over by another atlas or by addFrame points to a different frame and
        // stays.
        if (cached != mFrames.end() && cached->second.get() == frame.get()) {
            mFrames.erase(cached);
        }
    }
    // Erased last, because the loop above walks the frame table inside this atlas, which may be
    // destroyed once the cache lets go.
    mAtlases.erase(found);
}

void SpriteFrameCache::addFrame(const std::string& name, SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    mFrames[name] = frame;
    mWarnedMissing.erase(name);
}

SpriteFrame* SpriteFrameCache::findFrame(const std::string& name) const {
    const auto found = mFrames.find(name);
    return found == mFrames.end() ? nullptr : found->second.get();
}

SpriteFrame* SpriteFrameCache::getFrame(const std::string& name) {
    SpriteFrame* frame = findFrame(name);
    // insert reports true only for a name not yet in the set, which makes the warning come once.
    if (!frame && mWarnedMissing.insert(name).second) {
        LOG_WARNING(kTag, "no sprite frame named '%s' in the loaded atlases", name.c_str());
    }
    return frame;
}

void SpriteFrameCache::removeAll() {
    FontCache::getInstance().setGlyphArea(nullptr);
    mAtlases.clear();
    mFrames.clear();
    mWarnedMissing.clear();
}
