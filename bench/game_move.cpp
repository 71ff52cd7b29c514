// A move from touch to rest on a full 10 × 9 board, headless (silent renderer, no art):
// the press and release through the input router, then frames of 1/60 s until every
// piece rests and the turn is prepared. What is measured is the CPU of those frames,
// engine included, so "per frame" below is a whole frame of play.
#include "board/Board.h"
#include "board/CandyList.h"
#include "board/GroupFinder.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameState.h"
#include "pieces/CandySprite.h"
#include "play/TargetBar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int MAX_FRAMES = 2000;

// A 10 × 9 board fed from its top row; pieces generated from `colors` (mask) or, with
// `allRed`, every piece red.
std::string levelJson(int colors, bool allRed) {
    auto grid = [allRed](bool cells) {
        std::string text = "[";
        for (int r = 0; r < GRID_ROWS; ++r) {
            text += r ? ",[" : "[";
            for (int c = 0; c < GRID_COLS; ++c) {
                const int code = cells ? (r == 0 ? 3 : 0) : (allRed ? 1 : 0);
                text += (c ? "," : "") + std::to_string(code);
            }
            text += "]";
        }
        return text + "]";
    };
    return "{\"levels\":[{\"board\":[{\"Width\":9,\"Height\":10,\"cells\":" + grid(true) +
           ",\"candies\":" + grid(false) +
           "}],\"movecount\":999,\"color\":" + std::to_string(colors) +
           ",\"scores\":[100,200,300],\"mLevelCandySource\":0,\"targets\":[{\"target\":6,"
           "\"count\":9999},{\"target\":0,\"count\":0},{\"target\":0,\"count\":0},{\"target\":0,"
           "\"count\":0}],\"sourceRows\":\"\",\"prob\":0}]}";
}

class Game {
public:
    Game(int colors, bool allRed) {
        setLogSink([](LogLevel, const std::string&, const std::string&) {});
        Stage::getInstance().reset();
        GameState::clearLevelFlags();
        LevelManager levels;
        levels.loadFromString(levelJson(colors, allRed), "bench");
        mLevel = levels.getLevel(0);
        Scene* scene = Scene::create();
        Stage::getInstance().runWithScene(scene);
        mBoard = Board::create();
        mBoard->initWithLevel(mLevel.get(), 0);
        scene->addChild(mBoard);
        TargetBar* bar = TargetBar::create();
        bar->initWithLevel(mLevel.get());
        scene->addChild(bar);
        mBoard->mState = Board::BOARD_READY;
        settle();
    }

    ~Game() { Stage::getInstance().reset(); }

    // Frames until the board waits for the player again; the number of frames run.
    int settle() {
        int frames = 0;
        while (frames < MAX_FRAMES) {
            Stage::getInstance().drawFrame(FRAME);
            ++frames;
            if (mBoard->getWholeCandyState() == 0 && mBoard->mPendingGroups.isEmpty() &&
                mBoard->mState == Board::BOARD_READY && mBoard->mCooldown <= 0.0f &&
                !mBoard->mShuffling) {
                break;
            }
        }
        return frames;
    }

    // Taps the first group a tap would explode (row by row), or (row, col) when given.
    bool tap(int row = -1, int col = -1) {
        if (row < 0) {
            GroupFinder& finder = mBoard->getGroupFinder();
            bool found = false;
            for (int r = 0; r < mBoard->mRows && !found; ++r) {
                for (int c = 0; c < mBoard->mCols && !found; ++c) {
                    List<CandySprite*> group;
                    finder.collectGroup(r, c, group);
                    if (GroupFinder::canBeExplode(group)) {
                        row = r;
                        col = c;
                        found = true;
                    }
                }
            }
            if (!found) {
                return false;
            }
        }
        const Vec2 point =
            mBoard->mPieceLayer->convertToWorldSpace(mBoard->getCellCenter(row, col));
        InputRouter& input = Stage::getInstance().getInputRouter();
        input.queueTouch(TouchPhase::Began, point);
        Stage::getInstance().drawFrame(FRAME);
        input.queueTouch(TouchPhase::Ended, point);
        Stage::getInstance().drawFrame(FRAME);
        return true;
    }

    std::unique_ptr<Level> mLevel;
    Board* mBoard = nullptr;
};

void BM_MoveTouchToRest(benchmark::State& state) {
    std::srand(1);
    auto game = std::make_unique<Game>(0x3f, false);
    int frames = 0;
    int moves = 0;
    for (auto _ : state) {
        if (!game->tap()) {
            state.PauseTiming();
            game = std::make_unique<Game>(0x3f, false);
            state.ResumeTiming();
            continue;
        }
        frames += game->settle() + 2;
        ++moves;
    }
    state.counters["frames/move"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["moves"] = moves;
}
BENCHMARK(BM_MoveTouchToRest)->Unit(benchmark::kMicrosecond);

void BM_ColourPieceMove(benchmark::State& state) {
    std::srand(2);
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(0x01, true);
        state.ResumeTiming();
        game->tap(9, 4);
        game->settle();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColourPieceMove)->Unit(benchmark::kMicrosecond);

void BM_FiftyMoveGame(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::srand(3);
        auto game = std::make_unique<Game>(0x0f, false);
        state.ResumeTiming();
        for (int move = 0; move < 50 && game->tap(); ++move) {
            frames += game->settle() + 2;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FiftyMoveGame)->Unit(benchmark::kMillisecond);

} // namespace
