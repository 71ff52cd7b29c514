// The level map while the player flings through a catalogue of 2,000 levels, all unlocked:
// one iteration is one frame (input, the road's glide, the segments recycled on the way,
// the visit and the command list, batched as the GL backend would draw it), with the
// game's own atlases and layouts from the build's asset tree. A fling as fast as a finger
// goes starts whenever the road has come to rest, down the road and back up in turn, so
// every frame measured is a frame of a moving road.
#include "app/LoadingScene.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/render/SilentBackend.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int LEVELS = 2000;

// The build's asset tree: this program is <build>/bench/game_bench.
std::string assetTree() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return (exe.parent_path().parent_path() / "assets").string();
}

std::string catalogue() {
    std::string level =
        R"({"board":[{"Width":3,"Height":3,"cells":[[0,0,0,2,2,2,2,2,2],[0,0,0,2,2,2,2,2,2],)"
        R"([0,0,0,2,2,2,2,2,2],[2,2,2,2,2,2,2,2,2],[2,2,2,2,2,2,2,2,2],[2,2,2,2,2,2,2,2,2],)"
        R"([2,2,2,2,2,2,2,2,2],[2,2,2,2,2,2,2,2,2],[2,2,2,2,2,2,2,2,2],[2,2,2,2,2,2,2,2,2]],)"
        R"("candies":[[1,2,3,0,0,0,0,0,0],[2,3,1,0,0,0,0,0,0],[3,1,2,0,0,0,0,0,0],)"
        R"([0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],)"
        R"([0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0]]}],"movecount":5,)"
        R"("color":7,"scores":[100,200,300],"mLevelCandySource":0,"targets":[{"target":1,)"
        R"("count":3},{"target":0,"count":0},{"target":0,"count":0},{"target":0,"count":0}],)"
        R"("sourceRows":"","prob":0})";
    std::string text = R"({"levels":[)";
    for (int i = 0; i < LEVELS; ++i) {
        text += (i ? "," : "") + level;
    }
    return text + "]}";
}

void BM_MapFlingThroughTwoThousandLevels(benchmark::State& state) {
    setLogSink([](LogLevel, const std::string&, const std::string&) {});
    Files::getInstance().setResourceRoot(assetTree());
    char storePath[] = "/tmp/tavrona-map-bench-XXXXXX";
    const int fd = mkstemp(storePath);
    if (fd >= 0) {
        close(fd);
    }
    KeyValueStore store;
    store.open(storePath);
    GameData::setStore(&store);
    LevelManager::getInstance()->loadFromString(catalogue(), "bench-levels.json");
    GameData::getInstance()->setLevelCount(LEVELS);
    GameData::getInstance()->setTopLevel(LEVELS);
    // Nothing is offered over the map: today's bonus is taken, the rate prompt just shown.
    GameData::getInstance()->collectDailyBonus();
    GameData::getInstance()->setRateAbsDays();
    GameData::getInstance()->setRateLevelId(LEVELS);

    Stage& stage = Stage::getInstance();
    stage.reset();
    stage.setDesignResolutionSize(720.0f, 1280.0f);
    SilentBackend backend;
    stage.getRenderer().setBackend(&backend);
    LoadingScene::addAtlases();
    stage.runWithScene(LevelSelectScene::createScene());
    for (int i = 0; i < 3; ++i) {
        stage.drawFrame(FRAME);
    }
    LevelSelectScene* map = LevelSelectScene::_instance;
    InputRouter& input = stage.getInputRouter();
    bool down = true;
    int flings = 0;
    double drawCalls = 0.0;
    double visits = 0.0;
    size_t worstCalls = 0;
    const float start = map ? map->getScrollY() : 0.0f;
    float lowest = start;
    for (auto _ : state) {
        if (map && !map->getScrollView()->isMoving() && !map->getScrollView()->isDragging()) {
            // Turn back at the road's ends.
            if (map->getScrollY() <= 1.0f) {
                down = false;
            } else if (map->getScrollY() >= map->getContentHeight() - 1280.0f - 1.0f) {
                down = true;
            }
            const float from = down ? 300.0f : 1100.0f;
            const float step = down ? 300.0f : -300.0f;
            input.queueTouch(TouchPhase::Began, Vec2(360.0f, from));
            stage.drawFrame(FRAME);
            input.queueTouch(TouchPhase::Moved, Vec2(360.0f, from + step));
            stage.drawFrame(FRAME);
            input.queueTouch(TouchPhase::Moved, Vec2(360.0f, from + 2.0f * step));
            stage.drawFrame(FRAME);
            input.queueTouch(TouchPhase::Ended, Vec2(360.0f, from + 2.0f * step));
            ++flings;
        }
        stage.drawFrame(FRAME);
        drawCalls += static_cast<double>(stage.getRenderer().getDrawCalls());
        visits += static_cast<double>(stage.getRenderer().getVisitCount());
        worstCalls = std::max(worstCalls, stage.getRenderer().getDrawCalls());
        if (map) {
            lowest = std::min(lowest, map->getScrollY());
        }
    }
    state.counters["draw calls"] =
        benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
    state.counters["most draw calls"] = static_cast<double>(worstCalls);
    state.counters["nodes visited"] =
        benchmark::Counter(visits, benchmark::Counter::kAvgIterations);
    state.counters["flings"] = flings;
    state.counters["levels travelled"] =
        map ? (start - lowest) / map->getCycleHeight() * map->getLevelsPerCycle() : 0.0;

    stage.reset();
    stage.getRenderer().setBackend(nullptr);
    LayoutLoader::clearCache();
    // Fonts hold their pages: forget them with the textures, or the next run's labels
    // would draw from pages the atlases no longer share.
    BitmapFont::clearCache();
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAllTextures();
    LevelManager::getInstance()->loadFromString(R"({"levels":[]})", "bench-empty.json");
    GameData::setStore(nullptr);
    std::remove(storePath);
}
BENCHMARK(BM_MapFlingThroughTwoThousandLevels)->Unit(benchmark::kMicrosecond);

} // namespace
