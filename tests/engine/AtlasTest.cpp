/*
 * Builds a small atlas on disk, one PNG and the plist that describes it, and checks what the
 * engine makes of the pair. Helpers assemble plist text from raw strings, so a test can spell a
 * malformed entry as easily as a good one. The picture and the frame entries are written for each
 * test by the fixture, and their coordinates have to agree, because the corner test reads real
 * texels back through the frame's UVs. Other tests feed damaged files and entries and count the
 * logged warnings, while the cache tests check lookup, sharing of the texture, and that a repeated
 * failure is reported once.
 */
#include "engine/scene/Atlas.h"

#include "ArtFixture.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
// Differs from the four quarter colours, so a sample that lands in a gap between frames cannot
// pass for a quarter.
const Color4B kClear(0, 0, 0, 0);

// The colour of each quarter of the fixture's frames as the player sees them.
Color4B quarterColour(bool right, bool top) {
    // `top` picks the row and `right` the column: (false, true) is red, (true, false) is white.
    // With four different colours, a flip or a quarter turn of the frame changes at least one
    // sampled corner.
    return top ? (right ? kGreen : kRed) : (right ? kWhite : kBlue);
}

// Puts the arguments into the XML as they are. That lets a test pass a broken rectangle such as
// "{{0,0},{8}}", but a name holding < or & would break the document itself. For a rotated frame
// the rectangle's size is the shown size, not the stored one.
std::string frameEntry(const std::string& name, const std::string& rect, bool rotated,
                       const std::string& offset, const std::string& sourceSize) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + sourceSize +
           "</string></dict>";
}

// `frames` is any run of key and value pairs, normally joined frameEntry results. `textureFile` is
// looked up beside the plist: atlas/ui.plist naming "ui.png" leads to the texture "atlas/ui.png",
// as the cache test confirms.
std::string plist(const std::string& frames, const std::string& textureFile) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>textureFileName</key><string>" +
           textureFile + "</string></dict></dict></plist>";
}

// A 32 × 16 atlas with three frames:
//   "ui/plain.png"   at {0,0}, 8 × 6, untrimmed
//   "ui/turned.png"  at {10,0}, shown 12 × 6, stored turned clockwise (6 wide, 12 tall)
//   "ui/trimmed.png" at {20,0}, 10 × 6 cut from a 20 × 20 image, offset {3,-2}
// Each frame shows red, green, blue and white quarters (top-left, top-right, bottom-left,
// bottom-right); the rest of the atlas is transparent.
class AtlasTest : public ArtFixture {
protected:
    void SetUp() override {
        // Has to come first: it creates the asset root that writePng and writeText write under.
        ArtFixture::SetUp();
        writePng("atlas/ui.png", 32, 16, [](int x, int y) {
            if (x < 8 && y < 6) { // plain: shown as stored
                return quarterColour(x >= 4, y < 3);
            }
            // The turned frame covers columns 10 to 15 and rows 0 to 11, its shown 12 × 6 with the
            // sides swapped.
            if (x >= 10 && x < 16 && y < 12) {
                // turned: stored pixel (sx, sy) shows at column sy, row 5 - sx
                const int sx = x - 10;
                // Example: atlas pixel (15, 0) gives sx = 5 and sy = 0, so it shows at column 0,
                // row 0 and is red. Atlas pixel (10, 11) gives sx = 0 and sy = 11, so it shows at
                // column 11, row 5 and is white.
                const int sy = y;
                return quarterColour(sy >= 6, (5 - sx) < 3);
            }
            if (x >= 20 && x < 30 && y < 6) {
                return quarterColour(x - 20 >= 5, y < 3);
            }
            return kClear;
        });
        // Must match the rectangles painted above. The trimmed entry has spaces inside its
        // rectangle on purpose of coverage: the loading test expects it to parse to the same
        // numbers as the compact form.
        mFrames = frameEntry("ui/plain.png", "{{0,0},{8,6}}", false, "{0,0}", "{8,6}") +
                  frameEntry("ui/turned.png", "{{10,0},{12,6}}", true, "{0,0}", "{12,6}") +
                  frameEntry("ui/trimmed.png", "{ {20, 0}, {10, 6} }", false, "{3,-2}", "{20,20}");
        writeText("atlas/ui.plist", plist(mFrames, "ui.png"));
    }

    // The texel the frame shows a quarter of the way from corner `corner` to the centre.
    static Color4B sampleNearCorner(const SpriteFrame* frame, int corner) {
        // Corner order is bottom-left, bottom-right, top-left, top-right, so 0 and 3 are opposite
        // and their midpoint is the frame's centre, turned or not.
        Vec2 uvs[4];
        frame->getCornerUvs(uvs);
        const Vec2 centre = uvs[0].midpoint(uvs[3]);
        // Halfway to the centre is the middle of that corner's quarter, well away from the colour
        // borders. For the plain frame's bottom-left corner, pixel position (0, 6) and centre (4,
        // 3) give (2, 4.5), so texel (2, 4) is read, which is blue.
        const Vec2 uv = uvs[corner].lerp(centre, 0.5f);
        const TextureImage& image = frame->getTexture()->getImage();
        const int x = static_cast<int>(std::floor(uv.x * image.getWidth()));
        const int y = static_cast<int>(std::floor(uv.y * image.getHeight()));
        // Four bytes per pixel, rows stored one after another. The size_t casts keep the index
        // arithmetic out of int.
        const uint8_t* p =
            &image
                 .getPixels()[(static_cast<size_t>(y) * image.getWidth() + static_cast<size_t>(x)) *
                              4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    // Kept after SetUp so that the broken-file cases can reuse valid frames with a different
    // texture name or cut the text short.
    std::string mFrames;
};

TEST_F(AtlasTest, LoadsFramesWithTheirRectanglesOffsetsAndRotation) {
    Atlas* atlas = Atlas::createFromFile("atlas/ui.plist");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getFrames().size(), 3u);
    ASSERT_NE(atlas->getTexture(), nullptr);
    EXPECT_EQ(atlas->getTexture()->getWidth(), 32);

    const SpriteFrame* turned = atlas->getFrame("ui/turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rectangle keeps the shown size 12 × 6, although the frame takes up 6 × 12 pixels of the
    // atlas.
    EXPECT_EQ(turned->getRect(), Rect(10, 0, 12, 6));
    EXPECT_EQ(turned->getOriginalSize(), Size(12, 6));

    const SpriteFrame* trimmed = atlas->getFrame("ui/trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_FALSE(trimmed->isRotated());
    EXPECT_EQ(trimmed->getRect(), Rect(20, 0, 10, 6));
    EXPECT_EQ(trimmed->getOffset(), Vec2(3, -2));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(20, 20));
    // A good atlas loads silently; a warning here would mean that a valid entry was misread.
    EXPECT_EQ(mWarnings.size(), 0u);
}

TEST_F(AtlasTest, FrameCornersShowTheImageUprightWhetherStoredTurnedOrNot) {
    Atlas* atlas = Atlas::createFromFile("atlas/ui.plist");
    ASSERT_NE(atlas, nullptr);
    // Corners: bottom-left, bottom-right, top-left, top-right.
    const Color4B expected[4] = {kBlue, kWhite, kRed, kGreen};
    // All three frames show the same picture, so one table of expected colours serves them. Only
    // the turned one needs its UVs permuted, and a wrong direction of turn would swap colours
    // between corners.
    for (const char* name : {"ui/plain.png", "ui/turned.png", "ui/trimmed.png"}) {
        const SpriteFrame* frame = atlas->getFrame(name);
        ASSERT_NE(frame, nullptr) << name;
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(sampleNearCorner(frame, corner), expected[corner])
                << name << " corner " << corner;
        }
    }
}

TEST_F(AtlasTest, CacheFindsFramesByNameAndWarnsOnceAboutAMissingOne) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addAtlas("atlas/ui.plist"));
    EXPECT_TRUE(cache.isAtlasLoaded("atlas/ui.plist"));
    EXPECT_NE(cache.getFrame("ui/plain.png"), nullptr);

    EXPECT_EQ(cache.getFrame("ui/nothing.png"), nullptr);
    // The second identical request is the point: it still returns null but must add no second
    // warning.
    EXPECT_EQ(cache.getFrame("ui/nothing.png"), nullptr);
    EXPECT_EQ(warningsWith("ui/nothing.png"), 1);

    // The texture was read once and is shared with the cache.
    EXPECT_TRUE(TextureCache::getInstance().hasTexture("atlas/ui.png"));
    // After removal the name must no longer resolve, although it did a few lines earlier.
    cache.removeAtlas("atlas/ui.plist");
    EXPECT_EQ(cache.findFrame("ui/plain.png"), nullptr);
}

// One damaged plist, with `what` used only to label a failed expectation.
struct BrokenCase {
    const char* what;
    std::string content;
    const char* warning; // a piece of the warning the maintainer must see
};

TEST_F(AtlasTest, BrokenFilesGiveNullAndOneClearWarning) {
    // Each case fails at a different stage: reading, XML parsing, plist structure, then the
    // texture. The 200-character cut ends inside the first frame's entry, leaving its tags open.
    const BrokenCase cases[] = {
        {"empty file", "", "missing or empty"},
        {"not XML", "\x89PNG\r\n\x1a\n binary", "not readable XML"},
        {"cut short", plist(mFrames, "ui.png").substr(0, 200), "not readable XML"},
        {"other XML", "<?xml version=\"1.0\"?><html><body/></html>", "not a property list"},
        {"no frames",
         "<plist><dict><key>metadata</key><dict><key>textureFileName</key>"
         "<string>atlas/ui.png</string></dict></dict></plist>",
         "no \"frames\""},
        {"no texture name", "<plist><dict><key>frames</key><dict/></dict></plist>",
         "textureFileName"},
        {"missing texture", plist(mFrames, "gone.png"), "cannot be loaded"},
        {"texture outside the asset tree", plist(mFrames, "../outside.png"), "cannot be loaded"},
    };
    // A real PNG beside the asset tree: a plist inside it must not reach it.
    writePng("../outside.png", 1, 1, [](int, int) { return kRed; });
    for (const BrokenCase& c : cases) {
        // Starts each case from an empty list, since all of them reuse the name broken.plist and
        // an earlier warning would satisfy the checks.
        mWarnings.clear();
        writeText("broken.plist", c.content);
        EXPECT_EQ(Atlas::createFromFile("broken.plist"), nullptr) << c.what;
        EXPECT_GE(warningsWith(c.warning), 1) << c.what;
        EXPECT_GE(warningsWith("broken.plist"), 1) << c.what << ": the file is named";
        // Asked after the warnings are counted, so messages from this second load cannot help the
        // expectations above to pass.
        EXPECT_FALSE(SpriteFrameCache::getInstance().addAtlas("broken.plist")) << c.what;
    }
}

TEST_F(AtlasTest, SkipsBadFrameEntriesAndKeepsTheRest) {
    // The sheet is 32 × 16. "outside.png" reaches 30 + 8 = 38 and is too wide.
    // "turned-outside.png" would fit upright, ending at 28 + 2 = 30, but turned it takes 8 columns
    // and ends at 36, so the bounds check has to swap the sides first.
    const std::string frames =
        frameEntry("good.png", "{{0,0},{8,6}}", false, "{0,0}", "{8,6}") +
        frameEntry("short.png", "{{0,0},{8}}", false, "{0,0}", "{8,6}") +
        frameEntry("words.png", "{{0,0},{8,six}}", false, "{0,0}", "{8,6}") +
        frameEntry("outside.png", "{{30,0},{8,6}}", false, "{0,0}", "{8,6}") +
        frameEntry("turned-outside.png", "{{28,0},{2,8}}", true, "{0,0}", "{2,8}") +
        frameEntry("no-size.png", "{{0,0},{0,6}}", false, "{0,0}", "{8,6}") +
        frameEntry("bad-offset.png", "{{0,0},{8,6}}", false, "{nan,0}", "{8,6}") +
        "<key>bad-rotated.png</key><dict><key>frame</key><string>{{0,0},{8,6}}</string>"
        "<key>rotated</key><string>yes</string></dict>"
        "<key>not-a-dict.png</key><string>{{0,0},{8,6}}</string>";
    writeText("atlas/mixed.plist", plist(frames, "ui.png"));
    Atlas* atlas = Atlas::createFromFile("atlas/mixed.plist");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getFrames().size(), 1u);
    EXPECT_NE(atlas->getFrame("good.png"), nullptr);
    for (const char* bad : {"short.png", "words.png", "outside.png", "turned-outside.png",
                            "no-size.png", "bad-offset.png", "bad-rotated.png", "not-a-dict.png"}) {
        EXPECT_EQ(atlas->getFrame(bad), nullptr) << bad;
        // The quotes are needed: without them "outside.png" would also match the warning about
        // "turned-outside.png" and count 2.
        EXPECT_EQ(warningsWith(std::string("'") + bad + "'"), 1) << bad;
    }
}

TEST_F(AtlasTest, OptionalKeysDefaultToAnUntrimmedUprightFrame) {
    // Gives only the frame rectangle; offset, rotation and source size are left out.
    writeText("atlas/bare.plist",
              plist("<key>bare.png</key><dict><key>frame</key><string>{{0,0},{8,6}}</string>"
                    "</dict>",
                    "ui.png"));
    Atlas* atlas = Atlas::createFromFile("atlas/bare.plist");
    ASSERT_NE(atlas, nullptr);
    const SpriteFrame* frame = atlas->getFrame("bare.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isRotated());
    EXPECT_EQ(frame->getOffset(), Vec2());
    // With no source size given, the frame's own 8 × 6 stands in for it.
    EXPECT_EQ(frame->getOriginalSize(), Size(8, 6));
}

TEST_F(AtlasTest, MissingAndUndecodableImagesWarnOncePerName) {
    writeText("fake.png", "not a png at all");
    TextureCache& cache = TextureCache::getInstance();
    // Alternates the two names over three rounds, so remembering only the latest failure would not
    // be enough to keep each at one warning.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.getTexture("fake.png"), nullptr);
        EXPECT_EQ(cache.getTexture("gone.png"), nullptr);
    }
    EXPECT_EQ(warningsWith("fake.png"), 1);
    EXPECT_EQ(warningsWith("gone.png"), 1);
}

} // namespace
