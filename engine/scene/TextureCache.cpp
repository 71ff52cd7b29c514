/*
 * Maps asset names to shared textures, loading each on first request and keeping a reference to
 * it. Names that fail go into mFailed, so later requests return null without another disk access
 * or warning, until addTexture supplies that name or removeAllTextures clears the set.
 */
#include "engine/scene/TextureCache.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::getTexture(const std::string& name) {
    auto found = mTextures.find(name);
    if (found != mTextures.end()) {
        return found->second.get();
    }
    if (mFailed.count(name)) {
        return nullptr;
    }
    Files& files = Files::getInstance();
    const std::string path = files.fullPathForFilename(name);
    Texture* texture = nullptr;
    if (path.empty()) {
        LOG_WARNING("texture", "%s: no such image in the asset tree (%s)", name.c_str(),
                    files.getResourceRoot().c_str());
    } else {
        // Only the header is read now; the texture warns about what went wrong itself.
        texture = Texture::createFromFile(path, name);
    }
    if (!texture) {
        mFailed.insert(name);
        return nullptr;
    }
    mTextures.emplace(name, texture);
    return texture;
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
    if (!texture) {
        return;
    }
    mTextures[name] = texture;
    // Without this, removing the texture later would bring the old failure back and getTexture
    // would not try the file.
    mFailed.erase(name);
}

bool TextureCache::hasTexture(const std::string& name) const {
    return mTextures.count(name) != 0;
}

void TextureCache::removeTexture(const std::string& name) {
    mTextures.erase(name);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = mTextures.begin(); it != mTextures.end();) {
        // A count of 1 means only the cache still holds the texture.
        if (it->second->getReferenceCount() == 1) {
            // erase returns the next entry; the erased iterator can no longer be advanced.
            it = mTextures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    mTextures.clear();
    mFailed.clear();
}
