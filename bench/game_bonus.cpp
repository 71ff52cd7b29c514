// Bonus time on a full 10 × 9 board, headless (silent renderer, no art): the last move
// wins with 30 moves left, and the clock runs from its touch until the board rests again:
// the win effect's 3 s, the 30 line pieces popping up and going off three at a time, what
// they hit, the refill and the drops (the verdict comes on the way, at the latest 10 s
// after the win). The board is built before the clock runs and thrown away after it stops,
// so an iteration is exactly that stretch of play.
#include "BenchBoard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void BM_BonusTimeThirtyMoves(benchmark::State& state) {
    std::srand(7);
    // Three reds on the bottom row are the target; no other piece, old or new, is red.
    const BenchBoard::Layout layout = [](int r, int c) { return r == 9 && c < 3 ? 1 : 0; };
    BenchBoard::Goal goal;
    goal.moves = 31;
    goal.target = 1;
    goal.count = 3;
    int frames = 0;
    int verdictFrames = 0;
    int score = 0;
    int movesLeft = 0;
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BenchBoard>(layout, 0x3e, goal);
        state.ResumeTiming();
        game->tap(9, 0);
        const int toVerdict = game->playToVerdict() + 2;
        verdictFrames += toVerdict;
        frames += toVerdict + game->settle();
        state.PauseTiming();
        score += TargetBar::getInstance()->mScore;
        movesLeft += TargetBar::getInstance()->mMoves;
        worst += game->getWorstFrameMicros();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["frames to verdict"] =
        benchmark::Counter(verdictFrames, benchmark::Counter::kAvgIterations);
    // 30 moves turned into line pieces: at least 30,000 points, and no move left.
    state.counters["score"] = benchmark::Counter(score, benchmark::Counter::kAvgIterations);
    state.counters["moves left"] =
        benchmark::Counter(movesLeft, benchmark::Counter::kAvgIterations);
    state.counters["worst frame us"] =
        benchmark::Counter(worst, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BonusTimeThirtyMoves)->Unit(benchmark::kMillisecond);

} // namespace
