#include "window/BoardThumbnails.h"

#include "board/Board.h"
#include "engine/core/Stage.h"
#include "engine/render/PngCodec.h"
#include "meta/GameState.h"
#include "play/GamePlayScene.h"
#include "script/BoardProbe.h"
#include "script/ScreenProbe.h"
#include "script/ScriptRunner.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

int keepMapped(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
// Around the cells, so that the board's outline is in the picture.
constexpr float kMarginCells = 0.35f;

} // namespace

bool BoardThumbnails::open(std::string& error) {
    if (mOpen) {
        return true;
    }
    // Nobody should see a window flash by: SDL's offscreen driver, unless one is named.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DesktopHostOptions options;
    options.title = "Tavrona boards";
    options.width = WINDOW_WIDTH;
    options.height = WINDOW_HEIGHT;
    options.fixedStep = true;
    if (!mHost.open(options, error)) {
        return false;
    }
    // The GL driver stays mapped once the window closes, as the window module itself does:
    // it does not unload cleanly, and the few blocks it keeps for good would otherwise be
    // left to a leak checker with no library to name them by.
    ::dl_iterate_phdr(keepMapped, nullptr);
    mOpen = true;
    return true;
}

bool BoardThumbnails::draw(int number, unsigned seed, const std::string& path, std::string& error) {
    if (!mOpen) {
        error = "no window";
        return false;
    }
    Stage& stage = Stage::getInstance();
    if (!mArtLoaded) {
        GamePlayScene::loadArt();
        mArtLoaded = true;
    }
    GameState::clearLevelFlags();
    std::srand(seed);
    Scene* scene = GamePlayScene::createScene(number);
    if (!scene) {
        error = "there is no level " + std::to_string(number);
        return false;
    }
    stage.runWithScene(scene);
    // The pieces fall in and the target banner passes first; only the board taking touches
    // is drawn, the frames before unseen.
    stage.setDrawingEnabled(false);
    bool rested = false;
    for (uint64_t i = 0; i < ScriptRunner::MAX_REST_FRAMES && !rested; ++i) {
        mHost.runFrame(kFrame);
        rested = stage.getRunningScene() == scene &&
                 (ScreenProbe::doesBoardTakeTouches() ||
                  BoardProbe::getVerdict() != BoardProbe::VERDICT_NONE);
    }
    stage.setDrawingEnabled(true);
    const Board* board = Board::getInstance();
    if (!rested || !board) {
        error = "the board of level " + std::to_string(number) + " never came to rest";
        return false;
    }
    PngCodec::Image frame;
    if (!mHost.runFrameAndRead(kFrame, frame.rgba, frame.width, frame.height)) {
        error = "the frame could not be read back";
        return false;
    }

    // The cells' box in the board's space (cell centres at origin + (col, -row) cells),
    // then in the window's pixels, top left first.
    const float w = board->mCellSize.width;
    const float h = board->mCellSize.height;
    const float margin = 0.5f + kMarginCells;
    const Vec2 corners[2] = {
        Vec2(board->mOrigin.x - margin * w, board->mOrigin.y + margin * h),
        Vec2(board->mOrigin.x + (board->mCols - 1 + margin) * w,
             board->mOrigin.y - (board->mRows - 1 + margin) * h),
    };
    float left = static_cast<float>(frame.width);
    float top = static_cast<float>(frame.height);
    float right = 0.0f;
    float bottom = 0.0f;
    for (const Vec2& corner : corners) {
        const Vec2 pixel = stage.convertToUI(board->convertToWorldSpace(corner));
        left = std::min(left, pixel.x);
        right = std::max(right, pixel.x);
        top = std::min(top, pixel.y);
        bottom = std::max(bottom, pixel.y);
    }
    const int x0 = std::clamp(static_cast<int>(std::floor(left)), 0, frame.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(top)), 0, frame.height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(right)), x0, frame.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(bottom)), y0, frame.height);
    if (x1 - x0 < 2 || y1 - y0 < 2) {
        error = "the board of level " + std::to_string(number) + " is not on the screen";
        return false;
    }
    PngCodec::Image picture;
    picture.width = x1 - x0;
    picture.height = y1 - y0;
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    for (int y = y0; y < y1; ++y) {
        std::copy_n(frame.rgba.begin() + (static_cast<size_t>(y) * frame.width + x0) * 4,
                    static_cast<size_t>(picture.width) * 4,
                    picture.rgba.begin() + static_cast<size_t>(y - y0) * picture.width * 4);
    }
    return PngCodec::writeFile(path, picture, error);
}

void BoardThumbnails::close() {
    if (!mOpen) {
        return;
    }
    Stage::getInstance().reset();
    mHost.close();
    mOpen = false;
    mArtLoaded = false;
}
