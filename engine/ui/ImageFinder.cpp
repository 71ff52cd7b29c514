#include "engine/ui/ImageFinder.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <unordered_set>

namespace {

// Bounded for the same reason as every warn-once set: a stream of broken files must not
// grow it without end.
constexpr size_t kMaxRemembered = 1024;
std::unordered_set<std::string> _warned;

} // namespace

SpriteFrame* ImageFinder::find(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().findFrame(name)) {
        return frame;
    }
    // Files refuses names that leave the asset tree (with its own warning).
    if (!Files::getInstance().isFileExist(name)) {
        return nullptr;
    }
    Texture* texture = TextureCache::getInstance().getTexture(name);
    return texture ? SpriteFrame::create(texture, name) : nullptr;
}

SpriteFrame* ImageFinder::findOrWarn(const std::string& name, const char* who) {
    SpriteFrame* frame = find(name);
    if (!frame && !name.empty() &&
        (_warned.size() >= kMaxRemembered || _warned.insert(name).second)) {
        LOG_WARNING(who, "no image \"%s\": neither a frame of a loaded atlas nor a PNG",
                    name.c_str());
    }
    return frame;
}

void ImageFinder::forgetReports() {
    _warned.clear();
}
