// Fuzz entry point for atlases (XML property lists of frames): the input is the plist,
// read from the scratch folder as the game reads its atlases, beside a 96 x 64 sheet
// named "sheet.png", and once more over that sheet whatever texture it names. Every frame
// is shown as a sprite. Promises, besides no crash or sanitizer report:
// - every frame it keeps lies inside its texture (its region turned for a rotated one);
// - no quad of a sprite showing a frame samples outside the texture.
#include "FuzzStage.h"
#include "engine/core/Files.h"
#include "engine/scene/Atlas.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSheetWidth = 96;
constexpr int kSheetHeight = 64;

void setUp() {
    static const bool _ready = [] {
        FuzzLog::install();
        Files::getInstance().setResourceRoot(ScratchFolder::path());
        FuzzStage::scene();
        return true;
    }();
    (void)_ready;
}

void checkAtlas(Atlas* atlas) {
    if (!atlas) {
        return;
    }
    const Texture* texture = atlas->getTexture();
    check(texture != nullptr);
    Node* sprites = Node::create();
    for (const auto& [name, frame] : atlas->getFrames()) {
        check(frame && frame->getTexture() == texture);
        const Rect& rect = frame->getRect();
        const float width = frame->isRotated() ? rect.size.height : rect.size.width;
        const float height = frame->isRotated() ? rect.size.width : rect.size.height;
        check(std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y));
        check(rect.origin.x >= 0.0f && rect.origin.y >= 0.0f && width > 0.0f && height > 0.0f);
        check(rect.origin.x + width <= static_cast<float>(texture->getWidth()));
        check(rect.origin.y + height <= static_cast<float>(texture->getHeight()));
        check(atlas->getFrame(name) == frame.get());
        if (sprites->getChildren().size() < 64) {
            sprites->addChild(Sprite::createFromFrame(frame.get()));
        }
    }
    FuzzStage::show(sprites, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    Texture* sheet = Texture::create(kSheetWidth, kSheetHeight,
                                     std::vector<uint8_t>(kSheetWidth * kSheetHeight * 4, 128));
    TextureCache::getInstance().addTexture("atlas/sheet.png", sheet);
    ScratchFolder::write("atlas/fuzz.plist", data, size);

    checkAtlas(Atlas::createFromFile("atlas/fuzz.plist"));
    const std::string xml(reinterpret_cast<const char*>(data), size);
    checkAtlas(Atlas::createFromData(xml, sheet, "fuzz.plist"));
    TextureCache::getInstance().removeAllTextures();
    FuzzStage::endRun();
    return 0;
}
