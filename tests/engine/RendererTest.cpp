/*
 * Tests the command list that the renderer records, the pixel store behind textures and the PNG
 * codec. Renderer tests mostly write a frame as a short string; ScriptedFrame plays it between
 * beginFrame and endFrame, and typesOf turns the resulting commands back into the same kind of
 * string for comparison. Batch counts, stencil depths and clip balance are then read from that
 * list without a real graphics backend. The codec tests encode a small image, alter the bytes by
 * hand and check both the refusal and its message.
 */
#include "engine/render/Renderer.h"

#include "engine/render/PngCodec.h"
#include "engine/render/TextureImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Fills a renderer from a script: 'A', 'B' textured quads of two textures, 'a' a quad of
// texture A with additive blending, 'c' a coloured quad, '+' opens a clip, '|' starts its
// content, '-' closes it.
class ScriptedFrame {
public:
    ScriptedFrame() {
        std::vector<uint8_t> pixel{255, 255, 255, 255};
        mA.setPixels(1, 1, pixel, TextureImage::Alpha::Straight);
        mB.setPixels(1, 1, pixel, TextureImage::Alpha::Straight);
    }

    const std::vector<RenderCommand>& run(const std::string& script) {
        // The corner order is bottom-left, bottom-right, top-left, top-right. The same unit square
        // serves as the texture coordinates.
        const Vec2 corners[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)};
        mRenderer.setBackend(&mSilent);
        mRenderer.beginFrame();
        for (const char step : script) {
            switch (step) {
            case 'A':
            case 'B':
            case 'a':
                mRenderer.addTexturedQuad(step == 'B' ? &mB : &mA, corners, corners, Color4F(),
                                          step == 'a' ? BlendMode::Additive : BlendMode::Alpha);
                break;
            case 'c':
                mRenderer.addColoredQuad(corners, Color4F());
                break;
            case '+':
                mRenderer.pushStencil();
                break;
            case '|':
                mRenderer.beginStencilContent();
                break;
            case '-':
                mRenderer.popStencil();
                break;
            default:
                ADD_FAILURE() << "unknown step " << step;
            }
        }
        mRenderer.endFrame();
        // The result refers to the renderer's own list, so the ScriptedFrame must outlive it.
        return mRenderer.getCommands();
    }

    Renderer& renderer() { return mRenderer; }

private:
    TextureImage mA;
    TextureImage mB;
    SilentBackend mSilent;
    Renderer mRenderer;
};

// Writes one letter per command, in order, with the script's signs for the stencil markers. Each
// textured quad gives 't', so the texture and the blend mode are lost here.
std::string typesOf(const std::vector<RenderCommand>& commands) {
    std::string out;
    for (const RenderCommand& c : commands) {
        switch (c.type) {
        case RenderCommandType::TexturedQuad:
            out += 't';
            break;
        case RenderCommandType::ColoredQuad:
            out += 'c';
            break;
        case RenderCommandType::StencilPush:
            out += '+';
            break;
        case RenderCommandType::StencilContent:
            out += '|';
            break;
        case RenderCommandType::StencilPop:
            out += '-';
            break;
        }
    }
    return out;
}

struct BatchCase {
    const char* what;
    const char* script;
    size_t drawCalls;
};

// A batch ends at a change of texture, at a switch between textured and coloured, and at a stencil
// marker, but not at a change of blend mode. "A+A|A-A" has one quad before the clip, one in the
// mask, one in the content and one after it, hence 4. Markers alone cost no draw call, so "A+|A-"
// gives 2.
const BatchCase kBatchCases[] = {
    {"nothing drawn", "", 0},
    {"same texture", "AAAA", 1},
    {"texture switch", "AABA", 3},
    {"additive and alpha quads of one texture together", "AAaA", 1},
    {"coloured quads together", "ccc", 1},
    {"coloured between textured", "AcA", 3},
    {"stencil breaks a batch", "A+A|A-A", 4},
    {"nested stencils", "+c|+A|AA--A", 4},
    {"a clip with an empty mask", "A+|A-", 2},
};

TEST(RendererTest, BatchesConsecutiveQuadsThatShareTextureAndStencil) {
    for (const BatchCase& c : kBatchCases) {
        ScriptedFrame frame;
        const std::vector<RenderCommand>& commands = frame.run(c.script);
        EXPECT_EQ(Renderer::countBatches(commands), c.drawCalls) << c.what;
        // The silent backend reports what the batching rule gives.
        EXPECT_EQ(frame.renderer().getDrawCalls(), c.drawCalls) << c.what;
    }
}

// One quad more than a batch may hold must give a full batch and a batch of one that starts where
// the first stopped.
TEST(RendererTest, SplitsABatchAtTheSixteenBitIndexLimit) {
    ScriptedFrame frame;
    const std::vector<RenderCommand>& commands =
        frame.run(std::string(Renderer::MAX_QUADS_PER_BATCH + 1, 'A'));
    std::vector<RenderBatch> batches;
    Renderer::splitIntoBatches(commands, batches);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].count, Renderer::MAX_QUADS_PER_BATCH);
    EXPECT_EQ(batches[1].first, Renderer::MAX_QUADS_PER_BATCH);
    EXPECT_EQ(batches[1].count, 1u);
}

TEST(RendererTest, StampsQuadsWithTheirStencilDepthAndMarkersWithTheirLevel) {
    ScriptedFrame frame;
    // A quad carries the number of clips open around it, in the mask as well as in the content. A
    // marker carries the level outside its own clip: the inner '+', '|' and '-' are at 1 while the
    // quads between them are at 2.
    const std::vector<RenderCommand>& commands = frame.run("A+c|+A|A--A");
    ASSERT_EQ(typesOf(commands), "t+c|+t|t--t");
    const int depths[] = {0, 0, 1, 0, 1, 2, 1, 2, 1, 0, 0};
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i].stencilDepth, depths[i]) << "command " << i;
    }
}

TEST(RendererTest, KeepsTheStencilListBalanced) {
    struct Case {
        const char* script;
        const char* commands;
    } cases[] = {
        {"+A", "+t|-"},     // a clip left open is closed at the end of the frame
        {"+A-", "+t|-"},    // a pop without content ends the mask first
        {"-A|", "t"},       // pop and content without a clip are ignored
        {"+|A||-", "+|t-"}, // a second content marker is ignored
    };
    for (const Case& c : cases) {
        // Each script gets a new renderer, so clips left open by one case cannot reach the next.
        ScriptedFrame frame;
        EXPECT_EQ(typesOf(frame.run(c.script)), c.commands) << c.script;
    }
}

TEST(RendererTest, RefusesClipsDeeperThanTheStencilBits) {
    Renderer renderer;
    renderer.beginFrame();
    for (int i = 0; i < Renderer::MAX_STENCIL_DEPTH; ++i) {
        EXPECT_TRUE(renderer.pushStencil());
    }
    // The refused push must leave no marker behind, or a later pop would close the wrong clip.
    const size_t before = renderer.getCommands().size();
    EXPECT_FALSE(renderer.pushStencil());
    EXPECT_EQ(renderer.getCommands().size(), before);
    EXPECT_EQ(renderer.getStencilDepth(), Renderer::MAX_STENCIL_DEPTH);
}

TEST(RendererTest, AddCommandTakesQuadsOnlyAndNullTexturesAreDropped) {
    Renderer renderer;
    renderer.beginFrame();
    RenderCommand marker;
    marker.type = RenderCommandType::StencilPush;
    renderer.addCommand(marker); // would unbalance the clips the renderer tracks
    const Vec2 corners[4];
    renderer.addTexturedQuad(nullptr, corners, corners, Color4F());
    EXPECT_TRUE(renderer.getCommands().empty());
}

TEST(TextureImageTest, PremultipliesStraightAlphaAndKeepsPremultipliedPixels) {
    TextureImage image;
    ASSERT_TRUE(
        image.setPixels(2, 1, {200, 100, 50, 128, 10, 20, 30, 0}, TextureImage::Alpha::Straight));
    // Each colour is scaled by alpha / 255: 200 * 128 / 255 is about 100.4 and is stored as 100.
    // With alpha 0 the colours become 0 too.
    EXPECT_EQ(image.getPixels(), (std::vector<uint8_t>{100, 50, 25, 128, 0, 0, 0, 0}));
    ASSERT_TRUE(image.setPixels(1, 1, {100, 50, 25, 128}, TextureImage::Alpha::Premultiplied));
    EXPECT_EQ(image.getPixels(), (std::vector<uint8_t>{100, 50, 25, 128}));
}

TEST(TextureImageTest, RefusesBadSizesAndLeavesThePixelsAsTheyWere) {
    TextureImage image;
    ASSERT_TRUE(image.setPixels(1, 1, {1, 2, 3, 255}, TextureImage::Alpha::Premultiplied));
    const uint32_t generation = image.getGeneration();
    const int side = TextureImage::MAX_SIDE + 1;
    // 2 × 2 pixels need 16 bytes and only 4 are given.
    EXPECT_FALSE(image.setPixels(2, 2, {1, 2, 3, 4}, TextureImage::Alpha::Straight));
    EXPECT_FALSE(image.setPixels(0, 1, {}, TextureImage::Alpha::Straight));
    // The product of the sides is 1, which matches the 4 bytes given, so the sign of each side has
    // to be checked by itself.
    EXPECT_FALSE(image.setPixels(-1, -1, {1, 2, 3, 4}, TextureImage::Alpha::Straight));
    // The buffer has the right length for this width, which leaves the side limit as the one
    // reason to refuse.
    EXPECT_FALSE(image.setPixels(side, 1, std::vector<uint8_t>(static_cast<size_t>(side) * 4),
                                 TextureImage::Alpha::Straight));
    EXPECT_EQ(image.getWidth(), 1);
    EXPECT_EQ(image.getPixels(), (std::vector<uint8_t>{1, 2, 3, 255}));
    // A backend uploads again only when the generation moves.
    EXPECT_EQ(image.getGeneration(), generation);
}

TEST(PngCodecTest, RoundTripsPixelsAndRefusesBrokenFiles) {
    PngCodec::Image image;
    image.width = 3;
    image.height = 2;
    // 3 × 2 pixels of 4 bytes make 24 values, and the largest, 230, still fits a byte. Alpha
    // varies as well, so the codec has to return colours that are not scaled by it.
    for (uint8_t i = 0; i < 24; ++i) {
        image.rgba.push_back(static_cast<uint8_t>(i * 10));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(PngCodec::encode(image, bytes, error)) << error;

    PngCodec::Image decoded;
    ASSERT_TRUE(PngCodec::decode(bytes, decoded, error)) << error;
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    EXPECT_EQ(decoded.rgba, image.rgba);

    const std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
    const std::vector<uint8_t> notPng{'G', 'I', 'F', '8', '9', 'a', 0, 0};
    for (const std::vector<uint8_t>* broken : {&truncated, &notPng}) {
        // Cleared on each round, so that the check below sees the message of this decode and not
        // an earlier one.
        error.clear();
        EXPECT_FALSE(PngCodec::decode(*broken, decoded, error));
        EXPECT_FALSE(error.empty());
    }
}

// CRC-32 as PNG chunks carry it.
uint32_t pngCrc(const uint8_t* data, size_t size) {
    // Starts from all ones and inverts at the end, as the PNG checksum requires, working through
    // each byte from its lowest bit.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction makes a mask without a branch: a low bit of 1 gives all ones and
            // applies the polynomial, a low bit of 0 gives zero and leaves just the shift.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

TEST(PngCodecTest, RefusesAHugeImageBeforeAllocatingIt) {
    // A well-formed header that claims 60000 × 60000 pixels (14 GB of RGBA): the size
    // alone must refuse it.
    PngCodec::Image image;
    image.width = 1;
    image.height = 1;
    image.rgba = {0, 0, 0, 255};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(PngCodec::encode(image, bytes, error));
    // IHDR: after the 8-byte signature, a 4-byte length, "IHDR", 13 bytes of data (width
    // and height first) and the CRC of type and data.
    const uint8_t huge[4] = {0x00, 0x00, 0xEA, 0x60};
    // Width starts at byte 8 + 4 + 4 = 16 and height at 20, both big-endian: 0xEA60 is 60000.
    std::copy(huge, huge + 4, bytes.begin() + 16);
    std::copy(huge, huge + 4, bytes.begin() + 20);
    // The checksum covers the 4 type bytes and 13 data bytes from offset 12 and is stored right
    // after them, at 29. It must match, or the decoder could refuse the file for a bad checksum
    // instead of its size.
    const uint32_t crc = pngCrc(bytes.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
        // Highest byte first: i = 0 shifts by 24, i = 3 by 0.
        bytes[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    PngCodec::Image decoded;
    EXPECT_FALSE(PngCodec::decode(bytes, decoded, error));
    EXPECT_NE(error.find("60000 x 60000"), std::string::npos) << error;
    EXPECT_TRUE(decoded.rgba.empty());
}

TEST(PngCodecTest, AChunkLongerThanTheFileIsRefusedBeforeItIsRead) {
    PngCodec::Image image;
    image.width = 2;
    image.height = 1;
    image.rgba = {1, 2, 3, 255, 4, 5, 6, 255};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(PngCodec::encode(image, bytes, error));
    // After IHDR (8 + 25 bytes): a text chunk that claims some 2 GB and holds 5 bytes.
    std::vector<uint8_t> forged(bytes.begin(), bytes.begin() + 33);
    // The first four bytes are the length, 0x76767676 = 1987475062, the number expected in the
    // message.
    const uint8_t chunk[] = {0x76, 0x76, 0x76, 0x76, 'z', 'T', 'X', 't', 'a', 'b', 'c', 'd', 'e'};
    forged.insert(forged.end(), std::begin(chunk), std::end(chunk));
    // The remaining original chunks follow, so the forged length is what sets this file apart from
    // a valid one.
    forged.insert(forged.end(), bytes.begin() + 33, bytes.end());
    PngCodec::Image decoded;
    EXPECT_FALSE(PngCodec::decode(forged, decoded, error));
    EXPECT_NE(error.find("a chunk claims 1987475062 bytes"), std::string::npos) << error;

    // Bytes after the end chunk are not chunks: the image still decodes.
    std::vector<uint8_t> trailed = bytes;
    // Read as a chunk, these bytes would claim a length of 0xFFFFFFFF, so the decoder has to stop
    // checking lengths at the end chunk.
    trailed.insert(trailed.end(), {0xFF, 0xFF, 0xFF, 0xFF, 'j', 'u', 'n', 'k'});
    ASSERT_TRUE(PngCodec::decode(trailed, decoded, error)) << error;
    EXPECT_EQ(decoded.rgba, image.rgba);
}

} // namespace
