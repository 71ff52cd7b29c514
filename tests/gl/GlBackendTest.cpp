// Draws small scenes through the real desktop host and GL backend and reads pixels back.
// Without a video driver named in SDL_VIDEODRIVER the test takes SDL's offscreen one, which
// needs no X server; it skips only when no GL context can be made at all.
#include "GlResidency.h"
#include "TemporaryDirectory.h"
#include "engine/core/Files.h"
#include "engine/core/Stage.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StencilClip.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;

struct Pixel {
    int r, g, b;
};

// Each case runs on an OpenGL ES context and on a desktop GL 2.1 one, the two the host
// can get.
class GlBackendTest : public ::testing::TestWithParam<DesktopHostOptions::Context> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Stage& stage = Stage::getInstance();
        stage.reset();
        stage.setDesignResolutionSize(kSide, kSide);
        DesktopHostOptions options;
        options.title = "gl test";
        options.width = kSide;
        options.height = kSide;
        options.context = GetParam();
        std::string error;
        if (!mHost.open(options, error)) {
            GTEST_SKIP() << "no GL context: " << error;
        }
        ASSERT_EQ(mHost.getBackend().isEs(), GetParam() == DesktopHostOptions::Context::Any)
            << mHost.getBackend().getDescription();
        keepGlLibrariesResident();
    }

    void TearDown() override {
        Stage::getInstance().reset();
        mHost.close();
        Stage::getInstance().setDesignResolutionSize(720, 1280);
    }

    // Runs `scene` for one frame and keeps what it drew.
    void draw(Scene* scene) {
        Stage::getInstance().runWithScene(scene);
        ASSERT_TRUE(mHost.runFrameAndRead(1.0f / 60.0f, mPixels, mWidth, mHeight));
        // The window may have been given another size than asked; design points map onto it.
        ASSERT_GT(mWidth, 0);
        ASSERT_GT(mHeight, 0);
    }

    // The pixel at design point (x, y), y up.
    Pixel at(float x, float y) const {
        const int px = static_cast<int>(x * mWidth / kSide);
        const int py = mHeight - 1 - static_cast<int>(y * mHeight / kSide);
        const size_t i = (static_cast<size_t>(py) * mWidth + static_cast<size_t>(px)) * 4;
        return {mPixels[i], mPixels[i + 1], mPixels[i + 2]};
    }

    static void expectColour(const Pixel& actual, const Pixel& expected, const char* where) {
        EXPECT_NEAR(actual.r, expected.r, 2) << where;
        EXPECT_NEAR(actual.g, expected.g, 2) << where;
        EXPECT_NEAR(actual.b, expected.b, 2) << where;
    }

    static ColorLayer* rectangle(const Color4B& colour, float x, float y, float w, float h) {
        ColorLayer* layer = ColorLayer::create(colour, w, h);
        layer->setPosition(x, y);
        return layer;
    }

    // A texture whose left half is `left` and right half `right` (straight alpha).
    static Texture* halves(const Color4B& left, const Color4B& right, int width = 4) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color4B& c = x < width / 2 ? left : right;
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        }
        return Texture::create(width, 2, rgba);
    }

    DesktopHost mHost;
    std::vector<uint8_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;
};

TEST_P(GlBackendTest, DrawsColouredAndTexturedQuadsWhereTheyBelong) {
    Scene* scene = Scene::create();
    scene->addChild(rectangle(Color4B(255, 0, 0, 255), 0, 0, 32, 64));
    // A sprite stretched over the right half, bottom: its texture is blue | green.
    Sprite* sprite =
        Sprite::createFromTexture(halves(Color4B(0, 0, 255, 255), Color4B(0, 255, 0, 255), 64));
    sprite->setAnchorPoint(Vec2());
    sprite->setPosition(32, 0);
    sprite->setScale(0.5f, 16.0f); // 32 × 32 points
    scene->addChild(sprite);
    draw(scene);
    expectColour(at(10, 50), {255, 0, 0}, "coloured quad");
    expectColour(at(36, 16), {0, 0, 255}, "texture's left half");
    expectColour(at(60, 16), {0, 255, 0}, "texture's right half");
    expectColour(at(48, 50), {0, 0, 0}, "clear colour where nothing draws");
    // The GL backend drew the batches the silent one would count.
    const Renderer& renderer = Stage::getInstance().getRenderer();
    EXPECT_EQ(renderer.getDrawCalls(), Renderer::countBatches(renderer.getCommands()));
    EXPECT_EQ(renderer.getDrawCalls(), 2u);
}

TEST_P(GlBackendTest, BlendsPremultipliedAndAdditive) {
    Scene* scene = Scene::create();
    scene->addChild(rectangle(Color4B(0, 0, 255, 255), 0, 0, 64, 64));
    // Half-transparent red over blue, from a straight-alpha texture.
    Sprite* veil =
        Sprite::createFromTexture(halves(Color4B(255, 0, 0, 128), Color4B(255, 0, 0, 128)));
    veil->setAnchorPoint(Vec2());
    veil->setScale(8.0f, 16.0f); // 32 × 32 at the bottom left
    scene->addChild(veil);
    // Opaque green faded to half by opacity, at the bottom right.
    Sprite* faded =
        Sprite::createFromTexture(halves(Color4B(0, 255, 0, 255), Color4B(0, 255, 0, 255)));
    faded->setAnchorPoint(Vec2());
    faded->setPosition(32, 0);
    faded->setScale(8.0f, 16.0f);
    faded->setOpacity(128);
    scene->addChild(faded);
    // Additive red over the blue at the top left: magenta.
    Sprite* glow =
        Sprite::createFromTexture(halves(Color4B(255, 0, 0, 255), Color4B(255, 0, 0, 255)));
    glow->setAnchorPoint(Vec2());
    glow->setPosition(0, 32);
    glow->setScale(8.0f, 16.0f);
    glow->setBlendMode(BlendMode::Additive);
    scene->addChild(glow);
    draw(scene);
    expectColour(at(16, 16), {128, 0, 127}, "half red over blue");
    expectColour(at(48, 16), {0, 128, 127}, "green at half opacity over blue");
    expectColour(at(16, 48), {255, 0, 255}, "additive red over blue");
    expectColour(at(48, 48), {0, 0, 255}, "blue alone");
}

TEST_P(GlBackendTest, AdditiveAndAlphaQuadsOfOneTextureShareADrawCall) {
    Scene* scene = Scene::create();
    scene->addChild(rectangle(Color4B(0, 0, 255, 255), 0, 0, 64, 64));
    Texture* red = halves(Color4B(255, 0, 0, 128), Color4B(255, 0, 0, 128));
    // Left: half-transparent red covers blue by half; right, the same texture added.
    Sprite* covering = Sprite::createFromTexture(red);
    covering->setAnchorPoint(Vec2());
    covering->setScale(8.0f, 32.0f);
    scene->addChild(covering);
    Sprite* added = Sprite::createFromTexture(red);
    added->setAnchorPoint(Vec2());
    added->setPosition(32, 0);
    added->setScale(8.0f, 32.0f);
    added->setBlendMode(BlendMode::Additive);
    added->setOpacity(255);
    scene->addChild(added);
    draw(scene);
    expectColour(at(16, 32), {128, 0, 127}, "half red over blue");
    expectColour(at(48, 32), {128, 0, 255}, "half red added to blue");
    const Renderer& renderer = Stage::getInstance().getRenderer();
    EXPECT_EQ(renderer.getDrawCalls(), 2u) << "the background, then both sprites in one call";
}

TEST_P(GlBackendTest, AFileTextureLeavesMemoryOnceUploadedAndComesBackForANewContext) {
    TemporaryDirectory folder("gl-file");
    PngCodec::Image image;
    image.width = 4;
    image.height = 4;
    for (int i = 0; i < 16; ++i) {
        image.rgba.insert(image.rgba.end(), {0, 255, 0, 255});
    }
    std::string error;
    ASSERT_TRUE(PngCodec::writeFile(folder.file("green.png"), image, error)) << error;
    const std::string previousRoot = Files::getInstance().getResourceRoot();
    Files::getInstance().setResourceRoot(folder.path());
    RefPtr<Texture> green = TextureCache::getInstance().getTexture("green.png");
    TextureCache::getInstance().removeAllTextures();
    Files::getInstance().setResourceRoot(previousRoot);
    ASSERT_TRUE(green);

    auto scene = [&green]() {
        Scene* s = Scene::create();
        Sprite* sprite = Sprite::createFromTexture(green.get());
        sprite->setAnchorPoint(Vec2());
        sprite->setScale(16.0f);
        s->addChild(sprite);
        return s;
    };
    draw(scene());
    expectColour(at(32, 32), {0, 255, 0}, "first context");
    EXPECT_FALSE(green->getImage().hasPixelsInMemory()) << "GL has the only copy";

    // A lost context: the window and its GL objects go, a new one reads the file again.
    Stage::getInstance().reset();
    mHost.close();
    DesktopHostOptions options;
    options.title = "gl test";
    options.width = kSide;
    options.height = kSide;
    options.context = GetParam();
    ASSERT_TRUE(mHost.open(options, error)) << error;
    draw(scene());
    expectColour(at(32, 32), {0, 255, 0}, "second context");
}

TEST_P(GlBackendTest, GlyphsInAPagesFreeSpaceReachTheGpuWithoutTheRestOfIt) {
    // A page of blue whose right half is left for runtime pixels (as a glyph area is).
    std::vector<uint8_t> blue;
    for (int i = 0; i < 8 * 4; ++i) {
        blue.insert(blue.end(), {0, 0, 255, 255});
    }
    RefPtr<Texture> page = Texture::create(8, 4, blue);
    auto scene = [&page]() {
        Scene* s = Scene::create();
        Sprite* sprite = Sprite::createFromTexture(page.get());
        sprite->setAnchorPoint(Vec2());
        sprite->setScale(8.0f, 16.0f);
        s->addChild(sprite);
        return s;
    };
    draw(scene());
    expectColour(at(48, 32), {0, 0, 255}, "before the overlay");
    std::vector<uint8_t> red;
    for (int i = 0; i < 4 * 4; ++i) {
        red.insert(red.end(), {255, 0, 0, 255});
    }
    ASSERT_TRUE(page->setOverlay(4, 0, 4, 4, red));
    draw(scene());
    expectColour(at(16, 32), {0, 0, 255}, "the page's own pixels");
    expectColour(at(48, 32), {255, 0, 0}, "the overlay, sent by itself");
}

TEST_P(GlBackendTest, StencilClipsInsideTheMaskOrOutsideWhenInverted) {
    for (const bool inverted : {false, true}) {
        Scene* scene = Scene::create();
        // The mask: the middle square, 16..48 on both axes.
        StencilClip* clip = StencilClip::create(rectangle(Color4B(0, 0, 0, 255), 16, 16, 32, 32));
        clip->setInverted(inverted);
        clip->addChild(rectangle(Color4B(255, 255, 255, 255), 0, 0, 64, 64));
        scene->addChild(clip);
        // Drawn after the clip: unclipped.
        scene->addChild(rectangle(Color4B(0, 255, 0, 255), 0, 0, 8, 8));
        draw(scene);
        const Pixel shown{255, 255, 255};
        const Pixel hidden{0, 0, 0};
        expectColour(at(32, 32), inverted ? hidden : shown, "inside the mask");
        expectColour(at(12, 32), inverted ? shown : hidden, "outside the mask");
        expectColour(at(4, 4), {0, 255, 0}, "after the clip");
    }
}

TEST_P(GlBackendTest, AlphaThresholdCutsTheMaskToTheOpaqueArt) {
    Scene* scene = Scene::create();
    // The mask sprite covers the whole frame, transparent on the left, opaque on the right.
    Sprite* mask =
        Sprite::createFromTexture(halves(Color4B(255, 255, 255, 0), Color4B(255, 255, 255, 255)));
    mask->setAnchorPoint(Vec2());
    mask->setScale(16.0f, 32.0f);
    StencilClip* clip = StencilClip::create(mask);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(rectangle(Color4B(255, 0, 0, 255), 0, 0, 64, 64));
    scene->addChild(clip);
    // Without a threshold the whole quad of the same mask counts.
    StencilClip* whole = StencilClip::create(rectangle(Color4B(0, 0, 0, 0), 0, 0, 64, 16));
    whole->addChild(rectangle(Color4B(0, 0, 255, 255), 0, 0, 64, 64));
    scene->addChild(whole);
    draw(scene);
    expectColour(at(8, 40), {0, 0, 0}, "transparent half of the mask");
    expectColour(at(56, 40), {255, 0, 0}, "opaque half of the mask");
    expectColour(at(8, 8), {0, 0, 255}, "a transparent mask without a threshold");
}

TEST_P(GlBackendTest, NestedClipsShowOnlyTheirIntersection) {
    Scene* scene = Scene::create();
    StencilClip* outer = StencilClip::create(rectangle(Color4B(0, 0, 0, 255), 0, 0, 40, 64));
    StencilClip* inner = StencilClip::create(rectangle(Color4B(0, 0, 0, 255), 24, 0, 40, 64));
    inner->addChild(rectangle(Color4B(255, 255, 0, 255), 0, 0, 64, 64));
    outer->addChild(inner);
    outer->addChild(rectangle(Color4B(0, 255, 255, 255), 0, 56, 64, 8)); // after the inner pop
    scene->addChild(outer);
    draw(scene);
    expectColour(at(32, 20), {255, 255, 0}, "inside both");
    expectColour(at(12, 20), {0, 0, 0}, "inside the outer only");
    expectColour(at(52, 20), {0, 0, 0}, "inside the inner only");
    expectColour(at(12, 60), {0, 255, 255}, "outer content after the inner clip ended");
    expectColour(at(52, 60), {0, 0, 0}, "outer content stays clipped by the outer mask");
}

std::string contextName(const ::testing::TestParamInfo<DesktopHostOptions::Context>& param) {
    return param.param == DesktopHostOptions::Context::Any ? "OpenGlEs" : "DesktopGl";
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlBackendTest,
                         ::testing::Values(DesktopHostOptions::Context::Any,
                                           DesktopHostOptions::Context::DesktopGl),
                         contextName);

} // namespace
