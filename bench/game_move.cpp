// A move from touch to rest on a full 10 × 9 board, headless (silent renderer, no art):
// the press and release through the input router, then frames of 1/60 s until every
// piece rests and the turn is prepared. What is measured is the CPU of those frames,
// engine included, so "per frame" below is a whole frame of play.
#include "BenchBoard.h"
#include "board/CandyList.h"
#include "board/GroupFinder.h"
#include "pieces/CandySprite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Pieces of the level's colours everywhere, or every piece red.
BenchBoard::Layout generated(bool allRed) {
    return [allRed](int, int) { return allRed ? 1 : 0; };
}

// Taps the first group a tap would explode, row by row; false when there is none.
bool tapFirstGroup(BenchBoard& game) {
    Board& board = game.getBoard();
    GroupFinder& finder = board.getGroupFinder();
    for (int r = 0; r < board.mRows; ++r) {
        for (int c = 0; c < board.mCols; ++c) {
            List<CandySprite*> group;
            finder.collectGroup(r, c, group);
            if (GroupFinder::canBeExplode(group)) {
                game.tap(r, c);
                return true;
            }
        }
    }
    return false;
}

void BM_MoveTouchToRest(benchmark::State& state) {
    std::srand(1);
    auto game = std::make_unique<BenchBoard>(generated(false), 0x3f);
    int frames = 0;
    int moves = 0;
    for (auto _ : state) {
        if (!tapFirstGroup(*game)) {
            state.PauseTiming();
            game = std::make_unique<BenchBoard>(generated(false), 0x3f);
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
        auto game = std::make_unique<BenchBoard>(generated(true), 0x01);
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
        auto game = std::make_unique<BenchBoard>(generated(false), 0x0f);
        state.ResumeTiming();
        for (int move = 0; move < 50 && tapFirstGroup(*game); ++move) {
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
