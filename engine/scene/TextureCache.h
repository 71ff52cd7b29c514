// TextureCache: the textures loaded from the asset tree, by name, so each image file is
// read once however many sprites show it (its header when first asked for, its pixels when
// a renderer first needs them; see Texture).
//
// Names are asset names, read through Files (relative to the resource root; Files refuses
// names that would leave it). Textures made in memory (a label's glyph page) can be added
// under a name of their own.
//
// Ownership: the cache retains what it holds until removeTexture, removeUnusedTextures or
// removeAllTextures; a sprite keeps its texture alive even after the cache dropped it.
//
// Bad input: a missing file or one whose header does not read gives null and ONE warning
// per name (a screen that asks every frame does not flood the log); removeAllTextures
// forgets those too.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/Texture.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture for asset `name`, loaded on first use; null when it cannot be had.
    Texture* getTexture(const std::string& name);
    // Adds (or replaces) `texture` under `name`; null is ignored.
    void addTexture(const std::string& name, Texture* texture);
    bool hasTexture(const std::string& name) const;

    void removeTexture(const std::string& name);
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return mTextures.size(); }

private:
    TextureCache() = default;

    std::unordered_map<std::string, RefPtr<Texture>> mTextures;
    std::unordered_set<std::string> mFailed;
};
