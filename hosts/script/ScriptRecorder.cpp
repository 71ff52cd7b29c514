#include "script/ScriptRecorder.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "engine/core/Log.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "meta/GameState.h"
#include "play/GamePlayScene.h"
#include "script/BoardProbe.h"
#include "script/ScreenProbe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

const char* const kTag = "record";

} // namespace

ScriptRecorder::ScriptRecorder(std::ostream& out) : mOut(out) {}

Scene* ScriptRecorder::begin(unsigned seed, int level) {
    // In the order of the script's `level`: art, srand, flags, then the level's scene.
    GamePlayScene::loadArt();
    std::srand(seed);
    GameState::clearLevelFlags();
    Scene* scene = GamePlayScene::createScene(level);
    if (!scene) {
        return nullptr;
    }
    writeLine("seed " + std::to_string(seed));
    writeLine("level " + std::to_string(level));
    return scene;
}

void ScriptRecorder::attach(DesktopHost& host) {
    mHost = &host;
    host.setInputHeld(!mSettled);
    host.setInputCallback([this](const HostInput& input, uint64_t frame) {
        if (input.isKey) {
            onKey(input.keyCode, input.pressed, frame);
        } else {
            onTouch(input.phase, input.point, frame);
        }
    });
    host.setFrameCallback([this](uint64_t framesDrawn) { onFrameDrawn(framesDrawn); });
}

void ScriptRecorder::onFrameDrawn(uint64_t framesDrawn) {
    // The replay's `level` runs at least the frame that sets the scene, then stops at the
    // first frame after which the board takes a touch (the target banner has passed) or
    // has decided the level.
    if (mSettled || framesDrawn == 0) {
        return;
    }
    if (ScreenProbe::doesBoardTakeTouches() ||
        BoardProbe::getVerdict() != BoardProbe::VERDICT_NONE) {
        mSettled = true;
        mNextFreeFrame = framesDrawn;
        if (mHost) {
            mHost->setInputHeld(false);
        }
    }
}

void ScriptRecorder::onTouch(TouchPhase phase, const Vec2& designPoint, uint64_t frame) {
    if (mFinished) {
        return;
    }
    mLastPoint = designPoint;
    const std::string cell = cellUnder(designPoint);
    if (phase == TouchPhase::Began) {
        if (mTouchDown) {
            return;
        }
        mSkipGesture = !mSettled;
        mTouchDown = true;
        mTouchCell = cell;
        writeInput(frame, cell.empty() ? touchAt(designPoint, "began") : "press " + cell,
                   mSkipGesture);
        return;
    }
    if (!mTouchDown) {
        return;
    }
    switch (phase) {
    case TouchPhase::Moved:
        // The board only tells cells apart, and off the board one place is like another.
        if (cell != mTouchCell) {
            mTouchCell = cell;
            writeInput(frame, cell.empty() ? touchAt(designPoint, "moved") : "move " + cell,
                       mSkipGesture);
        }
        break;
    case TouchPhase::Ended:
        writeInput(frame, cell.empty() ? touchAt(designPoint, "ended") : "release " + cell,
                   mSkipGesture);
        mTouchDown = false;
        break;
    default:
        writeInput(frame, touchAt(designPoint, "cancelled"), mSkipGesture);
        mTouchDown = false;
        break;
    }
}

void ScriptRecorder::onKey(int keyCode, bool pressed, uint64_t frame) {
    // The script's `key back` is a whole press, as the fixed-step host hands keys over:
    // the release belongs to it.
    if (mFinished || !pressed) {
        return;
    }
    if (keyCode != KEY_BACK) {
        writeLine("# at " + std::to_string(frame) + ": key " + std::to_string(keyCode) +
                  " (no script command; not replayed)");
        return;
    }
    writeInput(frame, "key back", !mSettled);
    if (mSettled) {
        // The replay's key back runs the frame of the release as well.
        ++mNextFreeFrame;
    }
}

void ScriptRecorder::finish(uint64_t framesDrawn) {
    if (mFinished) {
        return;
    }
    if (mTouchDown && !mSkipGesture) {
        // The replay cannot rest with a finger down; the window closed with the button held.
        onTouch(TouchPhase::Cancelled, mLastPoint, framesDrawn);
    } else if (mSettled) {
        writeLine("at " + std::to_string(std::max(framesDrawn, mNextFreeFrame)));
    }
    writeLine("rest");
    writeLine("dump");
    mFinished = true;
}

void ScriptRecorder::writeInput(uint64_t frame, const std::string& command, bool early) {
    if (early) {
        writeLine("# at " + std::to_string(frame) + ": " + command +
                  " (before the board took touches; not replayed)");
        return;
    }
    // The fixed-step host gives each event a frame of its own; should two ever share one,
    // the later goes to the next frame the replay has not run, so the script stays valid.
    const uint64_t at = std::max(frame, mNextFreeFrame);
    writeLine("at " + std::to_string(at) + " " + command);
    mNextFreeFrame = at + 1;
}

void ScriptRecorder::writeLine(const std::string& line) {
    mOut << line << '\n';
    mOut.flush();
    if (!mOut && mGood) {
        mGood = false;
        LOG_WARNING(kTag, "the recording stopped taking lines (disk full?): it ends at '%s'",
                    line.c_str());
    }
}

std::string ScriptRecorder::cellUnder(const Vec2& designPoint) {
    const Board* board = Board::getInstance();
    if (!board || !board->mPieceLayer) {
        return std::string();
    }
    const Vec2 point = board->mPieceLayer->convertToNodeSpace(designPoint);
    const Cell* cell = board->getTouchCell(point.x, point.y);
    return cell ? std::to_string(cell->mRow) + " " + std::to_string(cell->mCol) : std::string();
}

std::string ScriptRecorder::touchAt(const Vec2& designPoint, const char* phase) {
    // Nine significant digits read back as the same float.
    char text[96];
    std::snprintf(text, sizeof(text), "touch-at %.9g %.9g %s", static_cast<double>(designPoint.x),
                  static_cast<double>(designPoint.y), phase);
    return text;
}
