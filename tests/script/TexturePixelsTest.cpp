// The texture files the asset pipeline writes for the game (tight pages of premultiplied
// pixels in the game's own format, the play screen's art on one page) must look exactly
// like the art they replace: level 1 drawn from them and from the reference tree (every
// atlas and font as before, untrimmed on power-of-two PNG pages, decoded with libpng and
// premultiplied at load) must match pixel for pixel, give or take a rounding step.
#include "ScriptFixture.h"
#include "engine/render/PngCodec.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TexturePixelsTest : public ScriptFixture {
protected:
    static std::string referenceDir() { return buildDir() + "/asset-reference"; }

    // A tree of links: every file of the runtime tree, with the reference's atlases and
    // fonts (their plists, .fnt files and PNG pages) in place of the game's.
    std::string referenceTree() {
        const std::string tree = mTemp.file("reference-tree");
        auto link = [&tree](const fs::path& from, const fs::path& relative) {
            const fs::path to = fs::path(tree) / relative;
            fs::create_directories(to.parent_path());
            fs::remove(to);
            fs::create_symlink(from, to);
        };
        for (const auto& entry : fs::recursive_directory_iterator(assetsDir())) {
            if (entry.is_regular_file()) {
                link(entry.path(), fs::relative(entry.path(), assetsDir()));
            }
        }
        for (const auto& entry : fs::recursive_directory_iterator(referenceDir())) {
            if (entry.is_regular_file()) {
                link(entry.path(), fs::relative(entry.path(), referenceDir()));
            }
        }
        return tree;
    }

    // Level 1 after its pieces have come in, as the window shows it.
    PngCodec::Image screenshot(const std::string& assets, const std::string& name) {
        const std::string png = mTemp.file(name);
        // The GL driver's few KB kept for good, in libraries unloaded by the time the
        // child's leak check runs, would fail it under LeakSanitizer (as in RecordTest).
        const Result result = runShell(
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
            programPath() + "' --assets '" + assets + "' --store '" + mTemp.file(name + ".store") +
            "' --level 1 --frames 90 --screenshot '" + png + "'");
        PngCodec::Image image;
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string bytes = readFile(png);
        std::string error;
        EXPECT_TRUE(
            PngCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, error))
            << name << ": " << error;
        EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;
        return image;
    }
};

TEST_F(TexturePixelsTest, LevelOneLooksTheSameFromTheGamesTextureFilesAsFromTheOldPngs) {
    ASSERT_TRUE(fs::is_directory(referenceDir())) << "no reference tree: build the assets target";
    const PngCodec::Image now = screenshot(assetsDir(), "now.png");
    const PngCodec::Image before = screenshot(referenceTree(), "before.png");
    ASSERT_EQ(now.width, before.width);
    ASSERT_EQ(now.height, before.height);
    ASSERT_FALSE(now.rgba.empty());
    int worst = 0;
    size_t worstAt = 0;
    size_t differing = 0;
    for (size_t i = 0; i < now.rgba.size(); ++i) {
        const int difference = std::abs(now.rgba[i] - before.rgba[i]);
        differing += difference > 0;
        if (difference > worst) {
            worst = difference;
            worstAt = i / 4;
        }
    }
    // Premultiplying once in cairo or once at load rounds a channel by at most one step;
    // a frame placed or trimmed wrongly would differ by far more, over many pixels.
    EXPECT_LE(worst, 2) << "at pixel (" << worstAt % static_cast<size_t>(now.width) << ", "
                        << worstAt / static_cast<size_t>(now.width) << ")";
    EXPECT_LT(differing, now.rgba.size() / 1000) << "channels that differ at all";
}

} // namespace
