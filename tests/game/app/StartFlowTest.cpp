// The first two screens over the asset tree the build made: the loading bar and its
// hand-over, the start screen's play button and its pulse, and what a broken layout
// leaves of them.
#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "app/LoadingScene.h"
#include "app/ScaledLayer.h"
#include "app/StartScene.h"
#include "app/TavronaApp.h"
#include "bridge/LocalBridge.h"
#include "engine/core/Files.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Stage.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ProgressBar.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/GameState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Waiting times in these tests are counted in such frames: 12 are 0.2 s, 60 are 1 s.
constexpr float kFrame = 1.0f / 60.0f;

// Finds the assets from the running program's own path, read from the Linux link /proc/self/exe:
// for build/tests/program that is build/assets. If the link can't be read the result is empty, and
// SetUp then finds no layouts there and skips.
std::string builtAssetTree() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? "" : (program.parent_path().parent_path() / "assets").string();
}

class StartFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mTree = builtAssetTree();
        if (!fs::exists(fs::path(mTree) / LoadingScene::LAYOUT_FILE)) {
            GTEST_SKIP() << "no start-up layouts in " << mTree << ": build tavrona_assets";
        }
        // Set before the first change to shared state. Google Test runs TearDown after a skip too,
        // and the flag tells it whether there is anything to undo; a failed ASSERT further down
        // still gets its clean-up.
        mReady = true;
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(mTree);
        Files::getInstance().addSearchPath("music");
        // Atlases an earlier test loaded would hide when the loading screen loads its own.
        SpriteFrameCache::getInstance().removeAll();
        Stage& stage = Stage::getInstance();
        stage.reset();
        stage.setDesignResolutionSize(720.0f, 1280.0f);
        useScreen(720.0f, 1280.0f);
        ASSERT_TRUE(LevelManager::getInstance()->loadFile(mTree + "/level/levels.json"));
        // Progress and bridge calls go to files in the test's own directory, so a test neither
        // reads nor leaves state outside it. The level count is passed on only after the level
        // file has been loaded.
        mStore.open(mTemp.file("store"));
        GameData::setStore(&mStore);
        GameData::getInstance()->setLevelCount(LevelManager::getInstance()->getLevelCount());
        ASSERT_TRUE(LocalBridge::getInstance().openEventLog(mTemp.file("events")));
    }

    void TearDown() override {
        if (!mReady) {
            return;
        }
        // An empty scene takes over first and 150 frames, 2.5 s, are drawn, because the stage has
        // to keep running for those late releases; only then is it reset.
        Stage::getInstance().replaceScene(Scene::create());
        // Pieces of a level scene give their last reference back 2 s after they go.
        step(150);
        Stage::getInstance().reset();
        LocalBridge::getInstance().openEventLog("");
        // The store is a member of this fixture and dies with it, so the game data must let go of
        // its pointer here.
        GameData::setStore(nullptr);
        GameState::clearLevelFlags();
        useScreen(720.0f, 1280.0f);
        LayoutLoader::clearCache();
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    static void useScreen(float width, float height) {
        Stage::getInstance().setFrameSize(Size(width, height));
        // Zeroing the rate makes the next scaled layer compute its values for the new window;
        // without it the values of an earlier window would stay.
        pro::ScaledLayer::_rateYX = 0.0f;
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
        }
    }

    // Frames until the running scene is named `name` and no fade runs; false after 20 s.
    static bool stepUntilScene(const std::string& name) {
        Stage& stage = Stage::getInstance();
        // The check comes before each step, so a scene that is already up costs no frame. Waiting
        // for the next scene to be empty as well keeps a pending change from being taken for the
        // end.
        for (int i = 0; i < 1200; ++i) {
            Scene* running = stage.getRunningScene();
            if (running && running->getName() == name && !stage.getNextScene()) {
                return true;
            }
            step();
        }
        return false;
    }

    // The layer is taken as the first child of the running scene. The result is null when another
    // scene runs, or none, and is borrowed: it must not be used once the scene has been replaced.
    static LoadingScene* loadingLayer() {
        Scene* scene = Stage::getInstance().getRunningScene();
        return scene && scene->getChildrenCount() > 0
                   ? dynamic_cast<LoadingScene*>(scene->getChildren()[0])
                   : nullptr;
    }

    static StartScene* startLayer() {
        Scene* scene = Stage::getInstance().getRunningScene();
        return scene && scene->getChildrenCount() > 0
                   ? dynamic_cast<StartScene*>(scene->getChildren()[0])
                   : nullptr;
    }

    // A press and release at the centre of `control`, through the input router.
    static void press(Control* control) {
        // The centre is converted through the control's present transform, so the touch hits a
        // scaled or pulsing button too. Press and release get a frame each, and a call therefore
        // moves the time on by two frames.
        const Size& size = control->getContentSize();
        const Vec2 centre =
            control->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
        InputRouter& input = Stage::getInstance().getInputRouter();
        input.queueTouch(TouchPhase::Began, centre);
        step();
        input.queueTouch(TouchPhase::Ended, centre);
        step();
    }

    // Reads the whole log anew at each call, one line for each event, in the order they were
    // written.
    std::vector<std::string> events() const {
        std::ifstream in(mTemp.file("events"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // From the launch to the start screen, taking the loading screen's course.
    void launchToStart() {
        // A failed ASSERT in here leaves this helper only; the calling test goes on after it.
        Stage::getInstance().runWithScene(LoadingScene::createScene());
        ASSERT_TRUE(stepUntilScene(StartScene::SCENE_NAME));
        ASSERT_NE(startLayer(), nullptr);
    }

    LogCapture mLog;
    // Declared before the store, so it is destroyed after it: the store's file lies in this
    // directory and the directory outlasts it.
    TemporaryDirectory mTemp{"startflow"};
    KeyValueStore mStore;
    std::string mTree;
    std::string mPreviousRoot;
    bool mReady = false;
};

std::string textOf(Node* node) {
    auto* label = dynamic_cast<TextLabel*>(node);
    return label ? label->getString() : "(no text)";
}

TEST_F(StartFlowTest, TheBarCreepsUntilLoadingIsDoneAndHandsOverOnlyWhenFull) {
    // Ticked by hand before the files are loaded: 3 points a tick, never a hand-over.
    RefPtr<LoadingScene> layer = LoadingScene::create();
    ASSERT_NE(layer->getBar(), nullptr);
    EXPECT_EQ(textOf(layer->getProgressText()), "0%");
    EXPECT_EQ(layer->getBar()->getPercent(), 0.0f);
    for (int tick = 1; tick <= 40; ++tick) {
        layer->updateLoad(LoadingScene::TICK_INTERVAL);
        // 33 ticks give 99 and the 34th stops at 100 instead of 102. The six ticks left find a
        // full bar and, with nothing loaded, must neither raise it nor start a hand-over.
        const int expected = std::min(3 * tick, 100);
        ASSERT_EQ(layer->getPercent(), expected) << tick;
        EXPECT_EQ(layer->getBar()->getPercent(), static_cast<float>(expected));
        EXPECT_EQ(textOf(layer->getProgressText()), std::to_string(expected) + "%");
    }
    EXPECT_EQ(Stage::getInstance().getNextScene(), nullptr);

    // Once loaded, a full bar hands over at the next tick, to the start screen.
    layer->preloadSound();
    // The bar was full already, so this one tick is enough. The hand-over shows as a fade waiting
    // to be the next scene, with the start screen inside it.
    layer->updateLoad(LoadingScene::TICK_INTERVAL);
    auto* fade = dynamic_cast<FadeTransition*>(Stage::getInstance().getNextScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getInScene()->getName(), StartScene::SCENE_NAME);
}

TEST_F(StartFlowTest, TheFirstFramesShowTheEmptyBarThenLoadingFillsItInStepsOfFiveToNine) {
    Stage::getInstance().runWithScene(LoadingScene::createScene());
    const char* const firstAtlas = LoadingScene::szAtlasFiles[0];
    // Five frames drawn, and nothing loaded yet; the sixth ends 0.1 s.
    step(5);
    LoadingScene* layer = loadingLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(SpriteFrameCache::getInstance().isAtlasLoaded(firstAtlas));
    EXPECT_FALSE(layer->isLoaded());
    step(1);
    EXPECT_TRUE(layer->isLoaded());
    for (const char* atlas : LoadingScene::szAtlasFiles) {
        EXPECT_TRUE(SpriteFrameCache::getInstance().isAtlasLoaded(atlas)) << atlas;
    }
    step(5);
    EXPECT_EQ(layer->getPercent(), 0);
    // The first tick, at 0.2 s, finds loading done.
    int previous = 0;
    int ticks = 0;
    // Records only frames in which the bar moved and compares each gain with the step limits. The
    // 600 frames are a bound of 10 s, so that a bar that gets stuck fails the test instead of
    // hanging it.
    for (int frame = 0; frame < 600 && previous < 100; ++frame) {
        step();
        if (layer->getPercent() != previous) {
            const int gained = layer->getPercent() - previous;
            // The last step may be cut short by the full bar.
            if (layer->getPercent() < 100) {
                EXPECT_GE(gained, LoadingScene::FILL_STEP_MIN);
            }
            EXPECT_LE(gained, LoadingScene::FILL_STEP_MAX);
            EXPECT_EQ(textOf(layer->getProgressText()), std::to_string(layer->getPercent()) + "%");
            previous = layer->getPercent();
            ++ticks;
        }
    }
    EXPECT_EQ(previous, 100);
    // No tick gains more than FILL_STEP_MAX, so filling the bar takes at least this many of them.
    EXPECT_GE(ticks, 100 / LoadingScene::FILL_STEP_MAX);
    EXPECT_TRUE(stepUntilScene(StartScene::SCENE_NAME));
}

TEST_F(StartFlowTest, NothingMovesWhileTheAppIsAwayAndItGoesOnWhenBack) {
    TavronaApp app;
    Stage::getInstance().runWithScene(LoadingScene::createScene());
    step(30);
    LoadingScene* layer = loadingLayer();
    ASSERT_NE(layer, nullptr);
    const int percent = layer->getPercent();
    app.onBackground();
    // Frames are still drawn for 10 s, long enough to fill the bar and leave the scene, so an
    // unchanged percentage means that the background call stopped the progress. After the return
    // 12 frames, 0.2 s, must bring at least one tick.
    step(600);
    EXPECT_EQ(layer->getPercent(), percent);
    EXPECT_EQ(Stage::getInstance().getRunningScene()->getName(), LoadingScene::SCENE_NAME);
    app.onForeground();
    step(12);
    EXPECT_GT(layer->getPercent(), percent);
    EXPECT_TRUE(stepUntilScene(StartScene::SCENE_NAME));
}

TEST_F(StartFlowTest, AnInterstitialIsAskedForAboveLevelThirtyOnly) {
    // 30 and 31 sit on the two sides of the limit. Coming back to 1 after 31 shows that the answer
    // follows the present top level and not the run before.
    const struct {
        int topLevel;
        size_t requests;
    } cases[] = {{30, 0}, {31, 1}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topLevel);
        // Each case needs a log that starts empty, or the request made for 31 would be counted
        // again for 1.
        ASSERT_TRUE(LocalBridge::getInstance().openEventLog(mTemp.file("events")));
        GameData::getInstance()->setTopLevel(c.topLevel);
        launchToStart();
        size_t requests = 0;
        for (const std::string& line : events()) {
            requests += line == "AdsController.delayShowInterstitial(0,0)" ? 1 : 0;
        }
        EXPECT_EQ(requests, c.requests);
        // The last line is the statistics event, so an interstitial, where there is one, is asked
        // for before it.
        EXPECT_EQ(events().back(), "AppActivity.sendStatsLogEvent(\"enterstart\",\"\")");
    }
}

TEST_F(StartFlowTest, PlayTakesANewPlayerIntoLevelOneAndAnyoneElseToTheMap) {
    const struct {
        int topLevel;
        const char* scene;
    } cases[] = {{1, "play"}, {2, "map"}, {36, "map"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topLevel);
        GameData::getInstance()->setTopLevel(c.topLevel);
        // Puts the current level at 7, so that finding level 1 afterwards proves the button chose
        // it.
        LevelManager::getInstance()->setCurrentLevel(7);
        launchToStart();
        // Left set by an earlier level: a new start clears them.
        GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = true;
        Button* play = startLayer()->getPlayButton();
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->getName(), "btnPlay");
        press(play);
        auto* fade = dynamic_cast<FadeTransition*>(Stage::getInstance().getNextScene());
        ASSERT_NE(fade, nullptr);
        // Remembers the scene the first tap made. Finding this very scene running after the fade
        // shows that the second tap did not build another.
        Scene* next = fade->getInScene();
        // A second tap during the fade changes nothing.
        step(5);
        press(play);
        // The fade itself is the running scene by now, so nothing is waiting; a second tap that
        // was answered would have put a new scene here.
        EXPECT_EQ(Stage::getInstance().getNextScene(), nullptr);
        ASSERT_TRUE(stepUntilScene(c.scene));
        EXPECT_EQ(Stage::getInstance().getRunningScene(), next);
        const std::vector<std::string> sent = events();
        EXPECT_NE(std::find(sent.begin(), sent.end(),
                            "AppActivity.sendStatsLogEvent(\"startpageclicked\",\"\")"),
                  sent.end());
        if (c.topLevel == 1) {
            EXPECT_EQ(LevelManager::getInstance()->getCurrentLevel()->mLevelId, 1);
            EXPECT_FALSE(GameState::_isPaused);
            EXPECT_FALSE(GameState::_isEnded);
            EXPECT_FALSE(GameState::_isBonusTime);
        }
        // The flags are static and were set by hand above, so they are cleared before the next
        // case starts.
        GameState::clearLevelFlags();
    }
}

TEST_F(StartFlowTest, TheTitleShineIsRestartedLoopingFromItsFirstFrame) {
    launchToStart();
    Node* embed = startLayer()->getRoot()->getChildByName("FileNode_1");
    ASSERT_NE(dynamic_cast<EmbedNode*>(embed), nullptr);
    // The timeline runs as an action on the embedded node and carries that node's own tag, which
    // is how it is found. The count of one at the end shows that the restart left no second
    // timeline running beside it.
    auto* shine = dynamic_cast<Timeline*>(embed->getActionByTag(embed->getTag()));
    ASSERT_NE(shine, nullptr);
    EXPECT_TRUE(shine->isPlaying());
    EXPECT_TRUE(shine->isLooping());
    EXPECT_EQ(shine->getStartFrame(), 0);
    EXPECT_EQ(embed->getNumberOfRunningActions(), 1u);
}

TEST_F(StartFlowTest, ThePlayButtonPulsesWiderOnItsCorrectedScale) {
    // The corrected scale is that of FIT. 480 × 960 stretches by 0.667 and 0.75, so Y shrinks by 1
    // / 1.125; 960 × 960 stretches by 1.333 and 0.75, so X shrinks by 0.5625.
    const struct {
        float width;
        float height;
        float sx; // the corrected scale
        float sy;
    } screens[] = {
        {720.0f, 1280.0f, 1.0f, 1.0f},
        {480.0f, 960.0f, 1.0f, 1.0f / 1.125f},     // taller than 9 : 16
        {960.0f, 960.0f, 0.5625f, 1.0f},           // wider
        {1080.0f, 2340.0f, 1.0f, 1.0f / 1.21875f}, // a modern phone
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        // The screen has to be set before the scene is created, because the button has its
        // corrected scale from creation on, before any frame is drawn.
        useScreen(s.width, s.height);
        Scene* scene = StartScene::createScene();
        auto* start = dynamic_cast<StartScene*>(scene->getChildren()[0]);
        Button* play = start->getPlayButton();
        ASSERT_NE(play, nullptr);
        EXPECT_NEAR(play->getScaleX(), s.sx, 1e-4f);
        EXPECT_NEAR(play->getScaleY(), s.sy, 1e-4f);
        Stage::getInstance().replaceScene(scene);
        step(60);
        // One second widens the button to 1.1 times its corrected width and the next brings it
        // back, while the height stays. On the square screen the peak is 0.5625 × 1.1 = 0.619, not
        // 1.1.
        EXPECT_NEAR(play->getScaleX(), s.sx * 1.1f, 1e-3f);
        EXPECT_NEAR(play->getScaleY(), s.sy, 1e-4f);
        step(60);
        EXPECT_NEAR(play->getScaleX(), s.sx, 1e-3f);
        EXPECT_NEAR(play->getScaleY(), s.sy, 1e-4f);
    }
}

TEST_F(StartFlowTest, BrokenLayoutsStillLeadFromTheLoadingScreenToAPlayButton) {
    // The start-up layouts of this tree: one that is not a layout at all, and one that
    // lost its play button.
    const std::string root = mTemp.file("tree");
    fs::create_directories(root + "/dialog");
    std::ofstream(root + "/dialog/GameStartLoading.csb") << "{ not json";
    std::ofstream(root + "/dialog/GameStartingScene.csb")
        << R"({"root": {"type": "Node", "children": [{"type": "Sprite", "name": "bg"}]}})";
    Files::getInstance().setResourceRoot(root);
    // Layouts of the built tree may still be cached under the same names and would be used in
    // place of the broken ones. The log is cleared too, so that the warnings checked below come
    // from this run.
    LayoutLoader::clearCache();
    mLog.clear();

    Stage::getInstance().runWithScene(LoadingScene::createScene());
    ASSERT_TRUE(stepUntilScene(StartScene::SCENE_NAME));
    Button* play = startLayer()->getPlayButton();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getName(), "btnPlay");
    EXPECT_GT(play->getContentSize().width, 0.0f);
    // Looks for the text anywhere in a warning, so the wording around it may change.
    auto warned = [this](const std::string& text) {
        for (const std::string& warning : mLog.warnings()) {
            if (warning.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(warned("dialog/GameStartLoading.csb")) << mLog.warnings().size();
    EXPECT_TRUE(warned("GameStartingScene.csb has no button \"btnPlay\""));

    // Any top level above 1 leads to the map, so the press shows that the button made without a
    // layout still does its work.
    GameData::getInstance()->setTopLevel(3);
    press(play);
    EXPECT_TRUE(stepUntilScene("map"));
}

} // namespace
