// SpriteFrameCache: every sprite frame the game can ask for by name, gathered from the
// atlases it loaded.
//
// The game loads its atlases once (addAtlas with the plist's asset name) and afterwards
// asks for frames by the names the atlas files give them ("images/plist/UI/x.png").
//
// Ownership: the cache retains the atlases and frames it holds until they are removed; a
// sprite keeps its frame alive after that.
//
// Bad input: an atlas that does not load gives false (Atlas warns why). A name no loaded
// atlas has gives null and ONE warning per name. A frame name that two atlases share is
// taken from the later one, with one warning.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/Atlas.h"
#include "engine/scene/SpriteFrame.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads the atlas `plistName` (once; later calls return true at once).
    bool addAtlas(const std::string& plistName);
    // Adds the frames of an atlas made elsewhere, under its name.
    void addAtlas(Atlas* atlas);
    bool isAtlasLoaded(const std::string& plistName) const;
    // Drops an atlas and the frames that came from it.
    void removeAtlas(const std::string& plistName);

    // Adds (or replaces) one frame under `name`; null is ignored.
    void addFrame(const std::string& name, SpriteFrame* frame);
    SpriteFrame* getFrame(const std::string& name);
    // The same lookup without the warning, for callers that try several names.
    SpriteFrame* findFrame(const std::string& name) const;

    void removeAll();

private:
    SpriteFrameCache() = default;

    std::unordered_map<std::string, RefPtr<Atlas>> mAtlases;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> mFrames;
    std::unordered_set<std::string> mWarnedMissing;
};
