// Textures read from files: the size comes from the header, the pixels only when asked for
// (never by a renderer that reads none), they can leave memory and come back, and a missing
// or damaged file gives one warning and an empty picture, never a crash.
#include "ArtFixture.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TexCodec.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"

#include <fstream>
#include <map>
#include <set>

namespace {

const Color4B kHalfRed(255, 0, 0, 128);

// A backend that reads pixels, as the GL one does, without a GPU: it takes each texture's
// pixels at its first draw, as an upload would, and lets a file's go.
class ReadingBackend : public RenderBackend {
public:
    size_t render(const std::vector<RenderCommand>& commands) override {
        for (const RenderCommand& c : commands) {
            if (c.texture && mSeen.insert(c.texture).second) {
                mFirstPixel[c.texture] =
                    c.texture->getPixels().empty()
                        ? std::vector<uint8_t>()
                        : std::vector<uint8_t>(c.texture->getPixels().begin(),
                                               c.texture->getPixels().begin() + 4);
                c.texture->dropFilePixels();
            }
        }
        return commands.size();
    }
    bool readsPixels() const override { return true; }

    std::set<const TextureImage*> mSeen;
    std::map<const TextureImage*, std::vector<uint8_t>> mFirstPixel;
};

class TextureFileTest : public ArtFixture {
protected:
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // A premultiplied texture file of `width` × `height` pixels of half-transparent red.
    std::vector<uint8_t> texFile(int width, int height) {
        DecodedImage image;
        image.width = width;
        image.height = height;
        image.premultiplied = true;
        for (int i = 0; i < width * height; ++i) {
            image.rgba.insert(image.rgba.end(), {128, 0, 0, 128});
        }
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(TexCodec::encode(image, bytes, error)) << error;
        return bytes;
    }
};

TEST_F(TextureFileTest, ARendererThatReadsNoPixelsDecodesNone) {
    writePng("pic.png", 6, 4, [](int, int) { return kHalfRed; });
    writeBytes("pic.tex", texFile(5, 3));
    for (const char* name : {"pic.png", "pic.tex"}) {
        SCOPED_TRACE(name);
        Sprite* sprite = Sprite::create(name);
        mScene->addChild(sprite);
        step(3);
        const TextureImage& image = sprite->getTexture()->getImage();
        EXPECT_GT(sprite->getContentSize().width, 0.0f) << "the size comes from the header";
        EXPECT_FALSE(image.hasPixelsInMemory());
        // Asked for, the pixels decode, premultiplied, whatever the file's format.
        const std::vector<uint8_t>& pixels = image.getPixels();
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(pixels[0], 128);
        EXPECT_EQ(pixels[3], 128);
        image.dropFilePixels();
        EXPECT_FALSE(image.hasPixelsInMemory());
        EXPECT_EQ(image.getPixels()[0], 128) << "and they come back from the file";
    }
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(TextureFileTest, ARendererThatReadsPixelsGetsThemOnceAndTheyLeaveMemory) {
    writeBytes("pic.tex", texFile(64, 32));
    ReadingBackend backend;
    Stage::getInstance().getRenderer().setBackend(&backend);
    Sprite* sprite = Sprite::create("pic.tex"); // starts the background decode
    mScene->addChild(sprite);
    step(2);
    Stage::getInstance().getRenderer().setBackend(nullptr);
    const TextureImage* image = &sprite->getTexture()->getImage();
    ASSERT_EQ(backend.mFirstPixel.count(image), 1u);
    EXPECT_EQ(backend.mFirstPixel[image], (std::vector<uint8_t>{128, 0, 0, 128}));
    EXPECT_FALSE(image->hasPixelsInMemory()) << "the renderer has its copy";
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(TextureFileTest, MissingOrDamagedFilesGiveOneWarningAndAnEmptySprite) {
    std::vector<uint8_t> cut = texFile(16, 16);
    cut.resize(cut.size() - 3); // the header is sound, the pixels end early
    writeBytes("cut.tex", cut);
    writeBytes("junk.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    const struct {
        const char* name;
        bool sized; // the header reads, so the sprite keeps its size and draws nothing
    } cases[] = {{"missing.png", false}, {"junk.png", false}, {"cut.tex", true}};
    ReadingBackend backend;
    Stage::getInstance().getRenderer().setBackend(&backend);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mWarnings.clear();
        for (int i = 0; i < 3; ++i) {
            Sprite* sprite = Sprite::create(c.name);
            mScene->addChild(sprite);
            step();
            EXPECT_EQ(sprite->getContentSize().width > 0.0f, c.sized);
            if (sprite->getTexture()) {
                EXPECT_TRUE(sprite->getTexture()->getImage().getPixels().empty());
            }
        }
        ASSERT_EQ(mWarnings.size(), 1u) << "one warning however often it is shown";
        EXPECT_NE(mWarnings[0].find(c.name), std::string::npos) << mWarnings[0];
    }
    Stage::getInstance().getRenderer().setBackend(nullptr);
}

} // namespace
