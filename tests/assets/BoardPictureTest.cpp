// The board as the player sees it, drawn with the game's own art (the built asset tree) on
// a 480 × 960 window, the shape where a cut bottom row was first seen.
//
// What the renderer hands to the screen is checked, not the nodes: the frame's command list
// holds every quad GL draws, with the texels it samples, so each quad's ink (its texels at
// least half opaque) can be followed into window pixels. Two promises are held:
// - an overlay lies exactly on its piece: a plain piece's hint face (every colour, every
//   face) and a chameleon's coat have the same ink bounds as the face under them, so the
//   player sees one piece, not two;
// - nothing a cell shows at rest crosses the board's clip (the union of its tiles), so no
//   piece of the top or bottom row, or beside a blank cell, is cut by the board's edge.
// A frame of the wrong size, a body drawn off the piece's anchor or a face drawn off its
// piece each break one of them.
#include "TemporaryDirectory.h"
#include "board/Board.h"
#include "board/BoardTables.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/TextureImage.h"
#include "engine/scene/Atlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "level/CandyTables.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/GameState.h"
#include "pieces/CandySprite.h"
#include "play/GamePlayScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr float kWindowWidth = 480.0f;
constexpr float kWindowHeight = 960.0f;
constexpr float kFrame = 1.0f / 60.0f;
// A texel counts as drawn from half coverage up: a faint shadow's fringe may be clipped
// unseen, a piece's body may not.
constexpr uint8_t kInkAlpha = 128;
// Window pixels two bounds may differ by and still be the same picture.
constexpr float kSamePlace = 0.5f;

// A rectangle in window pixels, y down.
struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool contains(float x, float y) const {
        constexpr float edge = 1e-3f;
        return x >= left - edge && x <= right + edge && y >= top - edge && y <= bottom + edge;
    }
    void grow(float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

std::string describe(const Box& box) {
    std::ostringstream text;
    text << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
    return text.str();
}

// Design point (y up) to window pixel (y down), as the exact-fit view maps them.
Vec2 toWindow(const Vec2& design) {
    const Size& size = Stage::getInstance().getDesignSize();
    return Vec2(design.x * kWindowWidth / size.width,
                (size.height - design.y) * kWindowHeight / size.height);
}

// Calls `visit(x, y)` with the window pixel of the centre of every inked texel the quad
// draws. The quad's corners are an affine image of its texture coordinates, so each
// texel's place follows from the bottom-left corner and the two edges leaving it.
template <typename Visit>
void forEachInkPoint(const RenderCommand& quad, Visit visit) {
    const TextureImage* image = quad.texture;
    const int width = image->getWidth();
    const int height = image->getHeight();
    const std::vector<uint8_t>& pixels = image->getPixels();
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4) {
        return;
    }
    const Vec2 uvOrigin = quad.uvs[0];
    const Vec2 uvAlongU = quad.uvs[1] - quad.uvs[0];
    const Vec2 uvAlongV = quad.uvs[2] - quad.uvs[0];
    const float determinant = uvAlongU.x * uvAlongV.y - uvAlongU.y * uvAlongV.x;
    if (std::fabs(determinant) < 1e-9f) {
        return;
    }
    const Vec2 origin = toWindow(quad.corners[0]);
    const Vec2 alongU = toWindow(quad.corners[1]) - origin;
    const Vec2 alongV = toWindow(quad.corners[2]) - origin;
    float u0 = 1.0f, u1 = 0.0f, v0 = 1.0f, v1 = 0.0f;
    for (const Vec2& uv : quad.uvs) {
        u0 = std::min(u0, uv.x);
        u1 = std::max(u1, uv.x);
        v0 = std::min(v0, uv.y);
        v1 = std::max(v1, uv.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(u0 * width + 0.5f)));
    const int x1 = std::min(width, static_cast<int>(std::floor(u1 * width + 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::floor(v0 * height + 0.5f)));
    const int y1 = std::min(height, static_cast<int>(std::floor(v1 * height + 0.5f)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] < kInkAlpha) {
                continue;
            }
            // Texel centre in texture coordinates, then in the quad's two edge fractions.
            const float du = (x + 0.5f) / width - uvOrigin.x;
            const float dv = (y + 0.5f) / height - uvOrigin.y;
            const float a = (du * uvAlongV.y - dv * uvAlongV.x) / determinant;
            const float b = (uvAlongU.x * dv - uvAlongU.y * du) / determinant;
            const Vec2 at = origin + alongU * a + alongV * b;
            visit(at.x, at.y);
        }
    }
}

// The window bounds of the quad's ink; false when it draws nothing opaque.
bool inkBounds(const RenderCommand& quad, Box& bounds) {
    bool any = false;
    forEachInkPoint(quad, [&](float x, float y) {
        if (!any) {
            bounds = Box{x, y, x, y};
            any = true;
        }
        bounds.grow(x, y);
    });
    return any;
}

// Which frame a textured quad shows, told by its texture and its texture coordinates.
using FrameKey = std::tuple<const TextureImage*, float, float, float, float>;

FrameKey keyOf(const TextureImage* image, const Vec2 uvs[4]) {
    const auto round = [](float value) { return std::round(value * 65536.0f) / 65536.0f; };
    return {image, round(uvs[0].x), round(uvs[0].y), round(uvs[3].x), round(uvs[3].y)};
}

class BoardPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Stage& stage = Stage::getInstance();
        stage.reset();
        stage.setFrameSize(Size(kWindowWidth, kWindowHeight));
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(TAVRONA_ASSET_DIR);
        mPreviousSink =
            setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
                if (level == LogLevel::Warning || level == LogLevel::Error) {
                    mWarnings.push_back(text);
                }
            });
        // The play scene plays its music from where the app's start-up looks for it, and
        // keeps progress: a store of the test's own, never the player's.
        Files::getInstance().addSearchPath("music");
        mStore.open(mTemp.file("store"));
        GameData::setStore(&mStore);
        GamePlayScene::loadArt();
        // The atlas files list the names; the frames the game draws are the cache's.
        const SpriteFrameCache& cache = SpriteFrameCache::getInstance();
        const std::filesystem::path atlases =
            std::filesystem::path(TAVRONA_ASSET_DIR) / "images/plist";
        for (const auto& file : std::filesystem::directory_iterator(atlases)) {
            if (file.path().extension() != ".plist") {
                continue;
            }
            const Atlas* atlas =
                Atlas::createFromFile("images/plist/" + file.path().filename().string());
            ASSERT_NE(atlas, nullptr) << file.path();
            for (const auto& entry : atlas->getFrames()) {
                if (const SpriteFrame* frame = cache.findFrame(entry.first)) {
                    Vec2 uvs[4];
                    frame->getCornerUvs(uvs);
                    mFrameNames[keyOf(&frame->getTexture()->getImage(), uvs)] = entry.first;
                }
            }
        }
    }

    void TearDown() override {
        Stage& stage = Stage::getInstance();
        stage.reset();
        stage.setFrameSize(Size(720.0f, 1280.0f));
        GameState::clearLevelFlags();
        LayoutLoader::clearCache();
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        setLogSink(mPreviousSink);
        GameData::setStore(nullptr);
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    // Level `number` of `file` in the play scene, as `tavrona --level N` shows it, run
    // until its pieces have settled and not yet long enough for the idle hint.
    Board* show(const std::string& file, int number) {
        LevelManager* levels = LevelManager::getInstance();
        EXPECT_TRUE(levels->loadFile(file)) << file;
        Scene* scene = GamePlayScene::createScene(number);
        EXPECT_NE(scene, nullptr) << file << " level " << number;
        if (!scene) {
            return nullptr;
        }
        Stage::getInstance().runWithScene(scene);
        step(60);
        return Board::getInstance();
    }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
        }
    }

    std::string nameOf(const RenderCommand& quad) const {
        const auto found = mFrameNames.find(keyOf(quad.texture, quad.uvs));
        return found == mFrameNames.end() ? "an unnamed texture" : found->second;
    }

    // The commands of the board's clip: its mask (the tiles) and what it clips.
    struct Clip {
        std::vector<const RenderCommand*> mask;
        std::vector<const RenderCommand*> content;
    };

    // The board's clip is the one whose mask is drawn with the cell tiles.
    Clip findBoardClip() const {
        std::set<std::string> tiles;
        for (const char* name : szCellTileNames) {
            if (*name) {
                tiles.insert(name);
            }
        }
        const std::vector<RenderCommand>& commands =
            Stage::getInstance().getRenderer().getCommands();
        for (size_t i = 0; i < commands.size(); ++i) {
            if (commands[i].type != RenderCommandType::StencilPush) {
                continue;
            }
            const int depth = commands[i].stencilDepth;
            Clip clip;
            bool inMask = true;
            bool tiled = false;
            for (size_t j = i + 1; j < commands.size(); ++j) {
                const RenderCommand& command = commands[j];
                if (command.type == RenderCommandType::StencilPop &&
                    command.stencilDepth == depth) {
                    break;
                }
                if (command.type == RenderCommandType::StencilContent &&
                    command.stencilDepth == depth) {
                    inMask = false;
                } else if (command.type == RenderCommandType::TexturedQuad) {
                    if (inMask) {
                        tiled = tiled || tiles.count(nameOf(command)) > 0;
                        clip.mask.push_back(&command);
                    } else {
                        clip.content.push_back(&command);
                    }
                }
            }
            if (tiled) {
                return clip;
            }
        }
        return Clip();
    }

    // Every overlay of the board's clip, with the piece face drawn just before it: their
    // ink must agree. Returns how many overlays were seen.
    int expectOverlaysOnTheirPieces(const Clip& clip, const std::string& when) const {
        std::set<std::string> bases;
        std::set<std::string> overlays;
        for (int colour = 1; colour <= 6; ++colour) {
            bases.insert(getCandySpriteName(colour));
            overlays.insert(getCandySpriteName(CHAMELEON_RED + colour - 1));
            for (int hint = 0; hint <= 3; ++hint) {
                overlays.insert(getCandyHintName(colour + 10 * hint));
            }
        }
        int seen = 0;
        std::map<std::string, std::string> misplaced; // by overlay, the first one off its piece
        for (size_t i = 1; i < clip.content.size(); ++i) {
            const std::string overlay = nameOf(*clip.content[i]);
            if (!overlays.count(overlay)) {
                continue;
            }
            ++seen;
            const std::string base = nameOf(*clip.content[i - 1]);
            Box under;
            Box over;
            if (!bases.count(base)) {
                misplaced.emplace(overlay,
                                  "is not drawn over a piece face (" + base + " before it)");
            } else if (!inkBounds(*clip.content[i - 1], under) ||
                       !inkBounds(*clip.content[i], over)) {
                misplaced.emplace(overlay, "or its piece " + base + " draws nothing");
            } else if (std::fabs(under.left - over.left) > kSamePlace ||
                       std::fabs(under.top - over.top) > kSamePlace ||
                       std::fabs(under.right - over.right) > kSamePlace ||
                       std::fabs(under.bottom - over.bottom) > kSamePlace) {
                misplaced.emplace(overlay, "lies at " + describe(over) + ", its piece " + base +
                                               " at " + describe(under));
            }
        }
        for (const auto& [overlay, fault] : misplaced) {
            ADD_FAILURE() << when << ": " << overlay << " " << fault;
        }
        return seen;
    }

    // Every inked texel of the clip's content lies inside one of its tiles.
    void expectNothingCrossesTheClip(const Clip& clip, const std::string& when) const {
        std::vector<Box> tiles;
        for (const RenderCommand* tile : clip.mask) {
            Box box;
            const Vec2 first = toWindow(tile->corners[0]);
            box = Box{first.x, first.y, first.x, first.y};
            for (const Vec2& corner : tile->corners) {
                const Vec2 at = toWindow(corner);
                box.grow(at.x, at.y);
            }
            tiles.push_back(box);
        }
        std::map<std::string, Box> outside; // by frame, the bounds of what the clip cuts
        for (const RenderCommand* quad : clip.content) {
            Box ink;
            if (!inkBounds(*quad, ink)) {
                continue;
            }
            const bool inOneTile = std::any_of(tiles.begin(), tiles.end(), [&](const Box& tile) {
                return tile.contains(ink.left, ink.top) && tile.contains(ink.right, ink.bottom);
            });
            if (inOneTile) {
                continue;
            }
            forEachInkPoint(*quad, [&](float x, float y) {
                const bool inside = std::any_of(tiles.begin(), tiles.end(), [&](const Box& tile) {
                    return tile.contains(x, y);
                });
                if (inside) {
                    return;
                }
                const std::string name = nameOf(*quad);
                auto found = outside.find(name);
                if (found == outside.end()) {
                    outside.emplace(name, Box{x, y, x, y});
                } else {
                    found->second.grow(x, y);
                }
            });
        }
        for (const auto& [name, box] : outside) {
            ADD_FAILURE() << when << ": the board's clip cuts " << name << " at " << describe(box);
        }
    }

    int countOverlaidPieces(const Board* board) const {
        int count = 0;
        for (int row = 0; row < board->mRows; ++row) {
            for (int col = 0; col < board->mCols; ++col) {
                const CandySprite* piece = board->mCandies[row][col];
                const int id = piece ? piece->type : 0;
                count += (id >= CANDY_RED && id <= CANDY_ORANGE) ||
                                 (id >= CHAMELEON_RED && id <= CHAMELEON_ORANGE)
                             ? 1
                             : 0;
            }
        }
        return count;
    }

    std::vector<std::string> mWarnings;

private:
    std::map<FrameKey, std::string> mFrameNames;
    TemporaryDirectory mTemp{"board-picture"};
    KeyValueStore mStore;
    std::string mPreviousRoot;
    LogSink mPreviousSink;
};

TEST_F(BoardPictureTest, TheFirstLevelShowsEachPieceOnceAndItsWholeBottomRow) {
    Board* board = show(std::string(TAVRONA_ASSET_DIR) + "/level/levels.json", 1);
    ASSERT_NE(board, nullptr);
    const Clip clip = findBoardClip();
    ASSERT_FALSE(clip.mask.empty()) << "no clip drawn with the cell tiles";
    EXPECT_EQ(expectOverlaysOnTheirPieces(clip, "level 1"), countOverlaidPieces(board));
    expectNothingCrossesTheClip(clip, "level 1");
    EXPECT_TRUE(mWarnings.empty()) << mWarnings.front();
}

// Every colour's four faces, chameleons, time bombs and the special pieces, along every
// edge of a full-size board and around a blank cell in its middle.
TEST_F(BoardPictureTest, EveryOverlayLiesOnItsPieceAndNoPieceCrossesTheBoardsEdge) {
    Board* board = show(std::string(TAVRONA_TEST_DATA) + "/board/overlays.json", 1);
    ASSERT_NE(board, nullptr);
    // Paused, as under the pause dialog, the board keeps the faces given here instead of
    // choosing them by group size on its next idle frame.
    GameState::_isPaused = true;
    for (int hint = HINT_NONE; hint <= HINT_COLOR; ++hint) {
        for (int row = 0; row < board->mRows; ++row) {
            for (int col = 0; col < board->mCols; ++col) {
                CandySprite* piece = board->mCandies[row][col];
                if (piece && piece->type >= CANDY_RED && piece->type <= CANDY_ORANGE) {
                    piece->setHintType(static_cast<CandyHintType>(hint));
                }
            }
        }
        step(1);
        const std::string when = "hint face " + std::to_string(hint);
        const Clip clip = findBoardClip();
        ASSERT_FALSE(clip.mask.empty()) << "no clip drawn with the cell tiles";
        EXPECT_EQ(expectOverlaysOnTheirPieces(clip, when), countOverlaidPieces(board)) << when;
        expectNothingCrossesTheClip(clip, when);
    }
    EXPECT_TRUE(mWarnings.empty()) << mWarnings.front();
}

} // namespace
