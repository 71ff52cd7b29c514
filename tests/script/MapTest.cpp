// The level map as a player meets it, through the script driver (launch, map-level, scroll,
// button, dump) and, where a script cannot see it, through the map itself: the buttons and
// the marker for a new player and an advanced one, the road staying whole while it recycles
// its segments (a whole cycle and back, a fling, catalogues of 1 and 2,000 levels), locked
// levels, the marker's walk after a win, the daily offer, the way back from a level, the
// chapter overview and a broken layout.
#include "ScriptFixture.h"
#include "app/LoadingScene.h"
#include "app/Popup.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Timeline.h"
#include "level/BoosterType.h"
#include "meta/BgSegment.h"
#include "meta/LevelButton.h"
#include "meta/LevelSelectScene.h"
#include "meta/ShopTables.h"
#include "script/ScreenProbe.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MapTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        LevelSelectScene::_topLevelSuccesed = false;
        LevelSelectScene::_leftAtScroll.reset();
    }

    void TearDown() override {
        LevelSelectScene::_topLevelSuccesed = false;
        LevelSelectScene::_leftAtScroll.reset();
        ScriptFixture::TearDown();
    }

    // A catalogue of `count` copies of the fixture's first level, with level `current`
    // current (the one a player came back from), when given: the current level survives a
    // new catalogue, so one is set wherever a test cares where the map opens.
    void useCatalogue(int count, int current = 0) {
        rapidjson::Document fixture;
        fixture.Parse(readFile(dataPath("levels.json")).c_str());
        ASSERT_TRUE(fixture.IsObject());
        rapidjson::Document catalogue(rapidjson::kObjectType);
        auto& allocator = catalogue.GetAllocator();
        rapidjson::Value levels(rapidjson::kArrayType);
        for (int i = 0; i < count; ++i) {
            levels.PushBack(rapidjson::Value(fixture["levels"][0], allocator), allocator);
        }
        catalogue.AddMember("levels", levels, allocator);
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        catalogue.Accept(writer);
        ASSERT_TRUE(
            LevelManager::getInstance()->loadFromString(text.GetString(), "map-levels.json"));
        GameData::getInstance()->setLevelCount(count);
        if (current > 0) {
            ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(current));
        }
    }

    // A player at top level `top` launches the game and goes to the map.
    Result toMap(int top) {
        return run("grant top-level " + std::to_string(top) + "\nlaunch\nbutton btnPlay\n");
    }

    // The map as a scene of its own, without the screens before it.
    void showMap() {
        LoadingScene::addAtlases();
        Stage::getInstance().runWithScene(LevelSelectScene::createScene());
    }

    static LevelSelectScene* map() { return LevelSelectScene::_instance; }

    // The value of `name` in a dump line, as written.
    static std::string field(const std::string& dump, const std::string& name) {
        const std::string key = "\"" + name + "\":";
        const size_t at = dump.find(key);
        if (at == std::string::npos) {
            return "(absent)";
        }
        const size_t start = at + key.size();
        const size_t end =
            dump[start] == '[' ? dump.find(']', start) + 1 : dump.find_first_of(",}", start);
        return dump.substr(start, end - start);
    }

    static std::vector<std::string> lines(const std::string& out) {
        std::vector<std::string> all;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        return all;
    }

    // A finger down and up on the centre of `node` (a button), through the real touch path,
    // and nothing more: what follows runs frame by frame as the test steps it.
    Result touch(const Node* node) {
        const Size& size = node->getContentSize();
        const Vec2 at = node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
        const std::string where = std::to_string(at.x) + " " + std::to_string(at.y);
        return run("touch-at " + where + " began\ntouch-at " + where + " ended\n");
    }

    // Steps frames until a map is on screen and running (at most five seconds).
    void stepToMap() {
        for (int frame = 0; frame < 300; ++frame) {
            if (map() && map()->isRunning() && ScreenProbe::getSceneName() == "map") {
                return;
            }
            ASSERT_EQ(run("frames 1\n").status, ScriptRunner::STATUS_OK);
        }
        FAIL() << "no map after five seconds; the screen is " << ScreenProbe::getSceneName();
    }

    // Every level on screen follows the one below it.
    static std::string gapsOnScreen() {
        const std::vector<int> shown = map()->getLevelsOnScreen();
        if (shown.empty()) {
            return "no level on screen";
        }
        for (size_t i = 1; i < shown.size(); ++i) {
            if (shown[i] != shown[i - 1] + 1) {
                return "level " + std::to_string(shown[i]) + " follows " +
                       std::to_string(shown[i - 1]);
            }
        }
        return "";
    }
};

// A new player's map and an advanced player's: what each button shows, where the marker
// stands and how far the road goes.
TEST_F(MapTest, ANewPlayerAndAPlayerAtLevelFiftySevenSeeTheirButtonsAndMarker) {
    useCatalogue(80, 1);
    GameData* data = GameData::getInstance();
    showMap();
    ASSERT_EQ(run("settle\ndump\n").status, ScriptRunner::STATUS_OK);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->getMarkerLevel(), 1);
    EXPECT_EQ(map()->getRoadEnd(), 15);
    EXPECT_EQ(map()->getLevelsOnScreen().front(), 1);
    const LevelButton* first = map()->findLevelButton(1);
    const LevelButton* second = map()->findLevelButton(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->getButton()->isEnabled());
    EXPECT_EQ(first->getLevelLabel()->getString(), "1");
    EXPECT_FALSE(second->getButton()->isEnabled());
    EXPECT_FALSE(second->getLevelLabel()->isVisible());
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(first->getStar(k)->isVisible());
    }
    EXPECT_EQ(map()->findRoadFault(), "");

    freshStage();
    useCatalogue(80, 57);
    data = GameData::getInstance();
    data->setTopLevel(57);
    data->setLevelStar(55, 2);
    data->setLevelStar(56, 3);
    const Result result = run("launch\nbutton btnPlay\nbutton btn_close\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const std::string dump = lines(result.out).back();
    EXPECT_EQ(field(dump, "scene"), "\"map\"");
    EXPECT_EQ(field(dump, "mapTop"), "57");
    EXPECT_EQ(map()->getRoadEnd(), 60);
    // The top level a third of the way up the view, the levels around it on screen.
    const std::vector<int> shown = map()->getLevelsOnScreen();
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.front(), 57);
    EXPECT_GT(shown.back(), 57);
    EXPECT_EQ(field(dump, "mapLevels"),
              "[" + std::to_string(shown.front()) + "," + std::to_string(shown.back()) + "]");
    EXPECT_NEAR(map()->getOffsetForLevel(57) - map()->getScrollY(), LevelSelectScene::THIRD_OF_VIEW,
                1.0f);
    float x = 0.0f;
    const float y = map()->getOffsetForLevel(57, nullptr, &x);
    EXPECT_EQ(map()->getMarker()->getPosition(), Vec2(x, y));
    const struct {
        int level;
        bool enabled;
        int stars;
    } cases[] = {{55, true, 2}, {56, true, 3}, {57, true, 0}, {58, false, 0}, {60, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const LevelButton* button = map()->findLevelButton(c.level);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getButton()->isEnabled(), c.enabled);
        EXPECT_EQ(button->getLevelLabel()->isVisible(), c.enabled);
        if (c.enabled) {
            EXPECT_EQ(button->getLevelLabel()->getString(), std::to_string(c.level));
        }
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(button->getStar(k)->isVisible(), k <= c.stars) << "star " << k;
        }
    }
    // The counters over the map: the balance and the stars out of three a level.
    EXPECT_EQ(dynamic_cast<BitmapLabel*>(Node::findByName(map()->getMapButton("btn_map"), "count"))
                  ->getString(),
              "5/240");
    EXPECT_EQ(
        dynamic_cast<BitmapLabel*>(Node::findByName(map()->getMapButton("coin_bar"), "lbl_coin"))
            ->getString(),
        "200");
}

// The whole loop as a new player meets it, on the small levels of play.json (levels 1 and
// 2 are won by the first tap, level 3 runs out of moves with it): the start screen leads
// into level 1; its win dialog leads to the map, whose marker walks from level 1 up to the
// level the win unlocked; a level's button, its dialog's play, a win replayed, the next
// level, a loss and the pause dialog's way out all lead back to the map, and the marker
// walks once for each level unlocked, at the first map after it.
TEST_F(MapTest, TheWholeLoopFromTheStartScreenThroughLevelsBackToTheMap) {
    ASSERT_TRUE(LevelManager::getInstance()->loadFile(dataPath("play.json")));
    GameData::getInstance()->setLevelCount(LevelManager::getInstance()->getLevelCount());
    const Result first = run("launch\nbutton btnPlay\ndump\ntap 0 0\nsettle\ndump\n");
    ASSERT_EQ(first.status, ScriptRunner::STATUS_OK) << first.err;
    std::vector<std::string> out = lines(first.out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(field(out[0], "scene"), "\"play\"");
    EXPECT_EQ(field(out[0], "level"), "1");
    EXPECT_EQ(field(out[1], "dialogs"), "[\"GameWinDlg\"]");
    EXPECT_EQ(field(out[1], "topLevel"), "2");

    // The win dialog's close: the map, its marker setting off from level 1.
    const std::vector<Popup*> dialogs = ScreenProbe::getDialogs(true);
    ASSERT_FALSE(dialogs.empty());
    const Node* close = Node::findByName(dialogs.back(), "btn_close");
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(touch(close).status, ScriptRunner::STATUS_OK);
    stepToMap();
    ASSERT_NE(map(), nullptr);
    EXPECT_TRUE(map()->isMarkerMoving());
    EXPECT_EQ(map()->getMarkerLevel(), 2);
    float x1 = 0.0f;
    const float y1 = map()->getOffsetForLevel(1, nullptr, &x1);
    EXPECT_LT(map()->getMarker()->getPosition().distance(Vec2(x1, y1)), 40.0f);
    const Result walked = run("settle\ndump\n");
    ASSERT_EQ(walked.status, ScriptRunner::STATUS_OK) << walked.err;
    EXPECT_FALSE(map()->isMarkerMoving());
    EXPECT_EQ(field(lines(walked.out).back(), "mapTop"), "2");
    EXPECT_EQ(map()->findRoadFault(), "");
    // Level 1 shows the three stars it was won with, level 2 is open, level 3 locked.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(map()->findLevelButton(1)->getStar(k)->isVisible()) << "star " << k;
    }
    EXPECT_TRUE(map()->findLevelButton(2)->getButton()->isEnabled());
    EXPECT_FALSE(map()->findLevelButton(3)->getButton()->isEnabled());

    // Level 2 from its button, won, replayed and won again, then the next level: level 3,
    // out of moves, given up and lost, back to the map. The marker walks up to level 3
    // there, once.
    const Result more = run("map-level 2\ndump\nbutton btn_play\ndump\ntap 0 0\nsettle\n"
                            "button btnReplay\nbutton btn_play\ntap 0 0\nsettle\ndump\n"
                            "button btn_continue\ndump\nbutton btn_play\ntap 0 0\nsettle\ndump\n"
                            "button btn_close\nsettle\ndump\nbutton btn_close\ndump\n");
    ASSERT_EQ(more.status, ScriptRunner::STATUS_OK) << more.err;
    out = lines(more.out);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(field(out[0], "dialogs"), "[\"OpenLevelDlg\"]");
    EXPECT_EQ(field(out[1], "scene"), "\"play\"");
    EXPECT_EQ(field(out[1], "level"), "2");
    EXPECT_EQ(field(out[2], "dialogs"), "[\"GameWinDlg\"]");
    EXPECT_EQ(field(out[2], "topLevel"), "3");
    EXPECT_EQ(field(out[3], "dialogs"), "[\"OpenLevelDlg\"]");
    EXPECT_EQ(field(out[3], "level"), "3");
    EXPECT_EQ(field(out[4], "dialogs"), "[\"OutOfMoveDlg\"]");
    EXPECT_EQ(field(out[5], "dialogs"), "[\"GameLoseDlg\"]");
    EXPECT_EQ(field(out[6], "scene"), "\"map\"");
    EXPECT_EQ(field(out[6], "dialogs"), "[]");
    EXPECT_EQ(field(out[6], "mapTop"), "3");
    EXPECT_EQ(field(out[6], "topLevel"), "3");
    EXPECT_FALSE(LevelSelectScene::_topLevelSuccesed);

    // Level 3 again: lost, replayed from the lose dialog, then left by the pause dialog's
    // way out. Nothing was unlocked: the marker stands on level 3 at once.
    const Result again =
        run("map-level 3\nbutton btn_play\ntap 0 0\nsettle\nbutton btn_close\nsettle\n"
            "button btnReplay\nbutton btn_play\ndump\nkey back\nbutton btnReturn\n");
    ASSERT_EQ(again.status, ScriptRunner::STATUS_OK) << again.err;
    EXPECT_EQ(field(lines(again.out).back(), "moves"), "1");
    stepToMap();
    EXPECT_FALSE(map()->isMarkerMoving());
    float x3 = 0.0f;
    const float y3 = map()->getOffsetForLevel(3, nullptr, &x3);
    EXPECT_EQ(map()->getMarker()->getPosition(), Vec2(x3, y3));
    const Result back = run("settle\ndump\n");
    ASSERT_EQ(back.status, ScriptRunner::STATUS_OK) << back.err;
    EXPECT_EQ(field(lines(back.out).back(), "scene"), "\"map\"");
    EXPECT_EQ(field(lines(back.out).back(), "mapTop"), "3");
}

// Levels lie periodically along the road, whatever segments show them.
TEST_F(MapTest, LevelsACycleApartLieOneCycleHeightApartAtTheSameX) {
    useCatalogue(2000);
    showMap();
    ASSERT_EQ(run("settle\n").status, ScriptRunner::STATUS_OK);
    const int n = map()->getLevelsPerCycle();
    const float h = map()->getCycleHeight();
    ASSERT_GT(n, 0);
    for (int level : {1, 7, n - 1, n, n + 1, 3 * n, 1999 - n}) {
        SCOPED_TRACE(level);
        float x = 0.0f;
        float xNext = 0.0f;
        const float y = map()->getOffsetForLevel(level, nullptr, &x);
        const float yNext = map()->getOffsetForLevel(level + n, nullptr, &xNext);
        EXPECT_NEAR(yNext - y, h, 0.01f * (level / n + 1));
        EXPECT_FLOAT_EQ(xNext, x);
        EXPECT_GT(map()->getOffsetForLevel(level + 1), y);
    }
    // Level N is the last slot of the fourth segment of the pattern.
    int slot = -1;
    map()->getOffsetForLevel(n, &slot);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(map()->getSegments()[slot]->index, LevelSelectScene::SEGMENT_COUNT - 1);
}

// Scrolling up a whole cycle and back down, stroke by stroke, then a fling: the segments
// recycle with no gap, overlap or level shown twice (the driver checks the whole road after
// every command), and the buttons on screen are always consecutive levels.
TEST_F(MapTest, ScrollingAWholeCycleAndBackAndFlingingKeepTheRoadWhole) {
    useCatalogue(2000, 2000);
    ASSERT_EQ(toMap(2000).status, ScriptRunner::STATUS_OK);
    ASSERT_EQ(run("button btn_close\n").status, ScriptRunner::STATUS_OK);
    const float cycle = map()->getCycleHeight();
    const float start = map()->getScrollY();
    std::vector<int> firstLevels;
    for (const BgSegment* segment : map()->getSegments()) {
        firstLevels.push_back(segment->firstLevel);
    }
    // Down the road, a stroke at a time, a whole cycle and more.
    for (float moved = 0.0f; moved < cycle + 1000.0f; moved += 600.0f) {
        const Result stroke = run("scroll 600\n");
        ASSERT_EQ(stroke.status, ScriptRunner::STATUS_OK) << stroke.err;
        ASSERT_EQ(gapsOnScreen(), "") << "at " << map()->getScrollY();
    }
    EXPECT_NEAR(map()->getScrollY(), start - 600.0f * std::ceil((cycle + 1000.0f) / 600.0f), 1.0f);
    // And back up.
    for (float moved = 0.0f; moved < cycle + 1000.0f; moved += 600.0f) {
        const Result stroke = run("scroll -600\n");
        ASSERT_EQ(stroke.status, ScriptRunner::STATUS_OK) << stroke.err;
        ASSERT_EQ(gapsOnScreen(), "") << "at " << map()->getScrollY();
    }
    EXPECT_NEAR(map()->getScrollY(), start, 1.0f);
    std::vector<int> after;
    for (const BgSegment* segment : map()->getSegments()) {
        after.push_back(segment->firstLevel);
    }
    EXPECT_EQ(after, firstLevels);

    // A fling as fast as a finger goes: 800 points in three frames, then the glide, every
    // frame of it checked.
    const Result fling = run("touch-at 360 300 began\ntouch-at 360 600 moved\n"
                             "touch-at 360 900 moved\ntouch-at 360 1100 moved\n"
                             "touch-at 360 1100 ended\n");
    ASSERT_EQ(fling.status, ScriptRunner::STATUS_OK) << fling.err;
    EXPECT_TRUE(map()->getScrollView()->isMoving());
    for (int frame = 0; frame < 400 && map()->getScrollView()->isMoving(); ++frame) {
        ASSERT_EQ(run("frames 1\n").status, ScriptRunner::STATUS_OK);
        ASSERT_EQ(map()->findRoadFault(), "") << "frame " << frame;
        ASSERT_EQ(gapsOnScreen(), "") << "frame " << frame;
    }
    EXPECT_FALSE(map()->getScrollView()->isMoving());
    EXPECT_LT(map()->getScrollY(), start - 1000.0f);
}

// One level, and a top level beyond the catalogue: the road ends where the catalogue does,
// its slots beyond it hidden, and the marker stays on the last level.
TEST_F(MapTest, ShortCataloguesAndATopLevelBeyondThemKeepTheRoadWhole) {
    useCatalogue(1);
    showMap();
    const Result one = run("settle\nscroll -3000\nscroll 3000\ndump\nmap-level 2\n");
    EXPECT_EQ(one.status, ScriptRunner::STATUS_SCRIPT_ERROR);
    EXPECT_NE(one.err.find("map-level: there is no level 2 (the catalogue has 1)"),
              std::string::npos)
        << one.err;
    EXPECT_EQ(field(lines(one.out).back(), "mapLevels"), "[1,1]");
    EXPECT_EQ(map()->getRoadEnd(), 1);
    EXPECT_EQ(map()->getMarkerLevel(), 1);
    EXPECT_FALSE(map()->findLevelButton(2)->getSlot()->isVisible());

    // A store from a longer catalogue: its top level lies past this one's end.
    const struct {
        int stored;
        int marker;
        int roadEnd;
    } cases[] = {{16, 16, 30}, {44, 44, 45}, {1500, 45, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        freshStage();
        mStore->setIntegerForKey("toplevel", c.stored);
        useCatalogue(45);
        const Result result = run("launch\nbutton btnPlay\nbutton btn_close\ndump\n");
        ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        EXPECT_EQ(field(lines(result.out).back(), "mapTop"), std::to_string(c.marker));
        EXPECT_EQ(map()->getRoadEnd(), c.roadEnd);
        EXPECT_EQ(map()->findRoadFault(), "");
        EXPECT_FALSE(map()->findLevelButton(46) &&
                     map()->findLevelButton(46)->getSlot()->isVisible());
    }
    // Down to the road's start: the segment of level 1 rests on the start piece, which
    // cannot be pulled up off the screen's bottom.
    ASSERT_EQ(run("scroll 100000\nscroll 500\n").status, ScriptRunner::STATUS_OK);
    EXPECT_EQ(map()->getScrollY(), 0.0f);
    EXPECT_EQ(map()->getSegments()[0]->firstLevel, 1);
    EXPECT_EQ(map()->getLevelsOnScreen().front(), 1);
}

// The cloud bank closes the road 100 points above its end; pulled past the end, it dims,
// and lights up again as the road springs back.
TEST_F(MapTest, TheLockAtTheRoadsEndDimsWhileTheRoadIsPulledPastIt) {
    useCatalogue(80, 20);
    GameData::getInstance()->setTopLevel(20);
    showMap();
    const Result up = run("settle\nbutton btn_close\nscroll -4000\n");
    ASSERT_EQ(up.status, ScriptRunner::STATUS_OK) << up.err;
    Node* lock = map()->getMapLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(map()->getRoadEnd(), 30);
    EXPECT_NEAR(map()->getScrollY(), map()->getContentHeight() - LevelSelectScene::VIEW_HEIGHT,
                0.5f);
    EXPECT_NEAR(lock->getPositionY() + lock->getContentSize().height * lock->getScaleY() * 0.5f,
                map()->getContentHeight() + 100.0f, 0.5f);
    EXPECT_EQ(lock->getOpacity(), 255);
    const Result pull = run("touch-at 360 1000 began\ntouch-at 360 800 moved\n"
                            "touch-at 360 500 moved\ntouch-at 360 300 moved\nframes 30\n");
    ASSERT_EQ(pull.status, ScriptRunner::STATUS_OK) << pull.err;
    EXPECT_GT(map()->getScrollY(), map()->getContentHeight() - LevelSelectScene::VIEW_HEIGHT);
    EXPECT_EQ(lock->getOpacity(), LevelSelectScene::LOCK_DIM_OPACITY);
    ASSERT_EQ(run("touch-at 360 300 ended\nsettle\n").status, ScriptRunner::STATUS_OK);
    EXPECT_EQ(lock->getOpacity(), 255);
    EXPECT_EQ(map()->findRoadFault(), "");
}

// A locked level's button takes no press, and the driver refuses to press it.
TEST_F(MapTest, ALockedLevelRefuses) {
    useCatalogue(30);
    ASSERT_EQ(toMap(4).status, ScriptRunner::STATUS_OK);
    const Result locked = run("map-level 5\n");
    EXPECT_EQ(locked.status, ScriptRunner::STATUS_SCRIPT_ERROR);
    EXPECT_NE(locked.err.find("map-level: level 5 is locked (the top level is 4)"),
              std::string::npos)
        << locked.err;
    const Result beyond = run("map-level 31\n");
    EXPECT_EQ(beyond.status, ScriptRunner::STATUS_SCRIPT_ERROR);
    EXPECT_NE(beyond.err.find("there is no level 31 (the catalogue has 30)"), std::string::npos);

    // A finger on the locked button itself: nothing opens.
    const LevelButton* button = map()->findLevelButton(5);
    ASSERT_NE(button, nullptr);
    const Size& size = button->getButton()->getContentSize();
    const Vec2 at =
        button->getButton()->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
    const std::string x = std::to_string(at.x);
    const std::string y = std::to_string(at.y);
    const Result touch = run("touch-at " + x + " " + y + " began\ntouch-at " + x + " " + y +
                             " ended\nsettle\ndump\n");
    ASSERT_EQ(touch.status, ScriptRunner::STATUS_OK) << touch.err;
    EXPECT_EQ(field(lines(touch.out).back(), "dialogs"), "[]");
    const Level* current = LevelManager::getInstance()->getCurrentLevel();
    EXPECT_NE(current ? current->mLevelId : 0, 5);
}

// After a win that unlocked a level the marker walks up to it from the level below, once.
TEST_F(MapTest, AWinMovesTheMarkerOnce) {
    useCatalogue(30);
    GameData::getInstance()->setTopLevel(12);
    LevelSelectScene::_topLevelSuccesed = true;
    showMap();
    ASSERT_EQ(run("frames 2\n").status, ScriptRunner::STATUS_OK);
    float x11 = 0.0f;
    const float y11 = map()->getOffsetForLevel(11, nullptr, &x11);
    EXPECT_TRUE(map()->isMarkerMoving());
    EXPECT_LT(map()->getMarker()->getPosition().distance(Vec2(x11, y11)), 20.0f);
    EXPECT_FALSE(LevelSelectScene::_topLevelSuccesed);
    // `settle` waits for the walk: 1.5 s.
    ASSERT_EQ(run("settle\ndump\n").status, ScriptRunner::STATUS_OK);
    EXPECT_FALSE(map()->isMarkerMoving());
    EXPECT_EQ(map()->findRoadFault(), "");
    EXPECT_EQ(map()->getMarkerLevel(), 12);

    // The next map stands the marker on the top level at once.
    showMap();
    ASSERT_EQ(run("frames 2\n").status, ScriptRunner::STATUS_OK);
    EXPECT_FALSE(map()->isMarkerMoving());
    float x12 = 0.0f;
    const float y12 = map()->getOffsetForLevel(12, nullptr, &x12);
    EXPECT_EQ(map()->getMarker()->getPosition(), Vec2(x12, y12));
}

// The daily bonus is offered when the map opens on a new calendar day, from level 6 on; once
// collected, not again that day.
TEST_F(MapTest, TheDailyBonusIsOfferedOnceADay) {
    useCatalogue(30);
    // Noon, so the next day is a day of 24 hours in any time zone the test runs in.
    const std::string back = "map-level 3\nbutton btn_play\nkey back\nbutton btnReturn\n"
                             "settle\ndump\n";
    const Result first = run("clock set 1767268800\ngrant top-level 6\nlaunch\nbutton btnPlay\n"
                             "dump\nbutton btnClaim\nsettle\ndump\nbutton btn_close\n" +
                             back);
    ASSERT_EQ(first.status, ScriptRunner::STATUS_OK) << first.err;
    const std::vector<std::string> out = lines(first.out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(field(out[0], "dialogs"), "[\"DailyBonusDlg\"]");
    EXPECT_EQ(field(out[1], "dailyDay"), "null");
    EXPECT_EQ(field(out[2], "scene"), "\"map\"");
    EXPECT_EQ(field(out[2], "dialogs"), "[]");
    // The button counts down to the next day's bonus.
    auto* timer =
        dynamic_cast<BitmapLabel*>(Node::findByName(map()->getMapButton("btnDaily"), "lbtime"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getString().size(), 8u) << timer->getString();
    EXPECT_EQ(timer->getString()[2], ':');

    const Result next = run("clock advance 86400\n" + back);
    ASSERT_EQ(next.status, ScriptRunner::STATUS_OK) << next.err;
    EXPECT_EQ(field(lines(next.out).back(), "dialogs"), "[\"DailyBonusDlg\"]");
    timer = dynamic_cast<BitmapLabel*>(Node::findByName(map()->getMapButton("btnDaily"), "lbtime"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getString(), "Claim");

    // Not below level 6.
    freshStage();
    useCatalogue(30);
    const Result young = run("clock set 1767268800\ngrant top-level 5\nlaunch\nbutton btnPlay\n"
                             "dump\n");
    ASSERT_EQ(young.status, ScriptRunner::STATUS_OK) << young.err;
    EXPECT_EQ(field(lines(young.out).back(), "dialogs"), "[]");
}

// The day's bonus collected on the map flies there: three coins for its coins and the
// booster's icon for each booster, from the middle of the screen to the coin bar, one after
// another; then they are gone and the bar shows the new balance.
TEST_F(MapTest, TheDailyBonusCollectedOnTheMapFliesToTheCoinBar) {
    useCatalogue(30);
    const Result open =
        run("clock set 1767268800\ngrant top-level 6\nlaunch\nbutton btnPlay\ndump\n");
    ASSERT_EQ(open.status, ScriptRunner::STATUS_OK) << open.err;
    ASSERT_EQ(field(lines(open.out).back(), "dialogs"), "[\"DailyBonusDlg\"]");
    const std::vector<Popup*> dialogs = ScreenProbe::getDialogs(true);
    ASSERT_FALSE(dialogs.empty());
    const Node* claim = Node::findByName(dialogs.back(), "btnClaim");
    ASSERT_NE(claim, nullptr);
    ASSERT_EQ(touch(claim).status, ScriptRunner::STATUS_OK);
    // The first day: a hammer and 50 coins.
    SpriteFrame* coin =
        SpriteFrameCache::getInstance().getFrame("images/plist/UI/lobby_img_coin.png");
    SpriteFrame* hammer =
        SpriteFrameCache::getInstance().getFrame(ShopTables::getBoosterRewardIcon(BOOSTER_HAMMER));
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(hammer, nullptr);
    auto flying = [&](SpriteFrame* frame) {
        int count = 0;
        for (Node* child : map()->getChildren()) {
            const auto* sprite = dynamic_cast<Sprite*>(child);
            count += sprite && sprite->getSpriteFrame() == frame &&
                     child->getLocalZOrder() == Popup::DIALOG_Z_ORDER;
        }
        return count;
    };
    ASSERT_EQ(run("frames 1\n").status, ScriptRunner::STATUS_OK);
    EXPECT_EQ(flying(coin), 3);
    EXPECT_EQ(flying(hammer), 1);
    ASSERT_EQ(run("frames 120\nsettle\n").status, ScriptRunner::STATUS_OK);
    EXPECT_EQ(flying(coin), 0);
    EXPECT_EQ(flying(hammer), 0);
    EXPECT_EQ(
        dynamic_cast<BitmapLabel*>(Node::findByName(map()->getMapButton("coin_bar"), "lbl_coin"))
            ->getString(),
        "250");
}

// Back from a level the road is where the player left it.
TEST_F(MapTest, BackFromALevelTheRoadIsWhereThePlayerLeftIt) {
    useCatalogue(80);
    const Result result = run("grant top-level 57\nlaunch\nbutton btnPlay\nbutton btn_close\n"
                              "scroll 800\nmap-level 44\ndump\nbutton btn_play\n"
                              "key back\nbutton btnReturn\nsettle\ndump\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    const std::vector<std::string> out = lines(result.out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(field(out[1], "scene"), "\"map\"");
    EXPECT_EQ(field(out[1], "mapScroll"), field(out[0], "mapScroll"));
    EXPECT_EQ(field(out[1], "mapLevels"), field(out[0], "mapLevels"));
    // Where the level would be off screen, the map shows it a third of the way up.
    LevelSelectScene::_leftAtScroll = 0.0f;
    showMap();
    ASSERT_EQ(run("settle\n").status, ScriptRunner::STATUS_OK);
    EXPECT_NEAR(map()->getOffsetForLevel(44) - map()->getScrollY(), LevelSelectScene::THIRD_OF_VIEW,
                1.0f);
}

// The chapter overview: one landmark a chapter of 15, the locked ones disabled; an open one
// takes the map to the chapter's first level.
TEST_F(MapTest, TheChapterOverviewTakesTheMapToAChapter) {
    useCatalogue(80);
    const Result result = run("grant top-level 40\nlaunch\nbutton btnPlay\nbutton btn_close\n"
                              "button btn_map\ndump\nbutton btn_mapnav4\n");
    EXPECT_EQ(result.status, ScriptRunner::STATUS_SCRIPT_ERROR);
    EXPECT_NE(result.err.find("has 'btn_mapnav4' hidden or disabled"), std::string::npos)
        << result.err;
    EXPECT_EQ(field(lines(result.out).back(), "dialogs"), "[\"MapDlgNew\"]");
    const Result pick = run("button btn_mapnav2\nsettle\ndump\n");
    ASSERT_EQ(pick.status, ScriptRunner::STATUS_OK) << pick.err;
    EXPECT_EQ(field(lines(pick.out).back(), "dialogs"), "[]");
    EXPECT_EQ(LevelManager::getInstance()->getCurrentLevel()->mLevelId, 16);
    EXPECT_NEAR(map()->getOffsetForLevel(16) - map()->getScrollY(), LevelSelectScene::THIRD_OF_VIEW,
                1.0f);
    EXPECT_EQ(map()->findRoadFault(), "");
}

// The gift waits for level 11 and counts down to the next free video; the rate prompt is
// never offered at level 10 or below, and at level 11 it is, once.
TEST_F(MapTest, TheGiftAndTheRatePromptWaitForTheirLevels) {
    useCatalogue(30);
    // Today's daily bonus is taken, so nothing else is offered first.
    ASSERT_EQ(run("clock set 1767268800\n").status, ScriptRunner::STATUS_OK);
    GameData::getInstance()->collectDailyBonus();
    ASSERT_EQ(toMap(10).status, ScriptRunner::STATUS_OK);
    ASSERT_EQ(field(lines(run("dump\n").out).back(), "dialogs"), "[]");
    EXPECT_FALSE(map()->getMapButton("btnGift")->isVisible());
    EXPECT_TRUE(map()->getMapButton("btn_rate")->isVisible());

    freshStage();
    useCatalogue(30);
    ASSERT_EQ(run("clock set 1767268800\n").status, ScriptRunner::STATUS_OK);
    GameData::getInstance()->collectDailyBonus();
    GameData::getInstance()->videoAdsWatch();
    const Result rate = run("grant top-level 11\nlaunch\nbutton btnPlay\ndump\n"
                            "button btn_No\nsettle\ndump\nclock advance 60\nframes 61\n");
    ASSERT_EQ(rate.status, ScriptRunner::STATUS_OK) << rate.err;
    EXPECT_EQ(field(lines(rate.out)[0], "dialogs"), "[\"RateDlg\"]");
    EXPECT_EQ(field(lines(rate.out)[1], "dialogs"), "[]");
    Node* gift = map()->getMapButton("btnGift");
    EXPECT_TRUE(gift->isVisible());
    auto* timer = dynamic_cast<BitmapLabel*>(Node::findByName(gift, "timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isVisible());
    EXPECT_FALSE(Node::findByName(gift, "img_cir")->isVisible());
    EXPECT_EQ(timer->getString(), "14:00");
    // Once the fifteen minutes are over the gift shows its dot.
    ASSERT_EQ(run("clock advance 840\nframes 61\n").status, ScriptRunner::STATUS_OK);
    EXPECT_FALSE(timer->isVisible());
    EXPECT_TRUE(Node::findByName(gift, "img_cir")->isVisible());
}

// Each time the map opens it makes one offer at most: the daily bonus when it is due, else
// the rate prompt when that is due, else the Java side's pop-up window (never at the
// app's first start). The back key on the map asks the Java side to end the app.
TEST_F(MapTest, TheMapMakesOneOfferAndTellsTheJavaSide) {
    const struct {
        const char* what;
        int earlierStarts;
        int top;
        bool dailyTaken;
        const char* dialogs;
        bool popWindow;
    } cases[] = {
        {"first start", 0, 3, true, "[]", false},
        {"a later start", 4, 3, true, "[]", true},
        {"the daily bonus due", 4, 8, false, "[\"DailyBonusDlg\"]", false},
        {"the rate prompt due", 4, 11, true, "[\"RateDlg\"]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        mStore->setIntegerForKey("user_run_total", c.earlierStarts);
        // The progress is read anew, as the process that starts now would.
        GameData::setStore(mStore.get());
        useCatalogue(30);
        ASSERT_EQ(run("clock set 1767268800\n").status, ScriptRunner::STATUS_OK);
        if (c.dailyTaken) {
            GameData::getInstance()->collectDailyBonus();
        }
        const std::string log = mTemp.file("map-events");
        ASSERT_TRUE(LocalBridge::getInstance().openEventLog(log));
        const Result result =
            run("grant top-level " + std::to_string(c.top) + "\nlaunch\nbutton btnPlay\ndump\n");
        LocalBridge::getInstance().openEventLog("");
        ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        EXPECT_EQ(field(lines(result.out).back(), "dialogs"), c.dialogs);
        const std::string events = readFile(log);
        EXPECT_NE(events.find("AdsController.hideBanner()"), std::string::npos) << events;
        EXPECT_EQ(events.find("CPController.showPopWindow()") != std::string::npos, c.popWindow)
            << events;
    }

    const std::string log = mTemp.file("map-back");
    ASSERT_TRUE(LocalBridge::getInstance().openEventLog(log));
    const Result back = run("button btn_No\nkey back\ndump\n");
    LocalBridge::getInstance().openEventLog("");
    ASSERT_EQ(back.status, ScriptRunner::STATUS_OK) << back.err;
    EXPECT_EQ(field(lines(back.out).back(), "scene"), "\"map\"");
    EXPECT_EQ(readFile(log), "CPController.exitAlert()\n");
}

// Broken map layouts: one warning naming the file and the fault, and a map that still
// works: a plain road holding every level, or the road without the buttons over it.
TEST_F(MapTest, BrokenMapLayoutsGiveOneWarningAndAMapThatWorks) {
    const std::string slot = R"({"name": "s", "position": [360, 100], "children": [)"
                             R"({"type": "Button", "name": "btn", "size": [96, 96]}]})";
    auto segments = [&](int height, const std::string& slots) {
        std::string all;
        for (int i = 1; i <= 4; ++i) {
            all += std::string(i > 1 ? ", " : "") + R"({"name": "seg)" + std::to_string(i) +
                   R"(", "size": [720, )" + std::to_string(height) +
                   R"(], "children": [{"name": "level", "children": [)" + slots + "]}]}";
        }
        return R"({"root": {"children": [)" + all + "]}}";
    };
    const struct {
        const char* what;
        const char* file;
        std::string content;
        const char* warning;
    } cases[] = {
        {"one segment", "LevelSelectScene.csb",
         R"({"root": {"children": [{"name": "seg1", "size": [720, 100]}]}})",
         "LevelSelectScene.csb: it has 1 of the segments"},
        {"not a layout", "LevelSelectScene.csb", "this is no layout",
         "LevelSelectScene.csb: it has 0 of the segments"},
        {"segments without slots", "LevelSelectScene.csb", segments(1280, ""),
         "LevelSelectScene.csb: segment \"seg1\" has no height or no level slots"},
        {"segments too short", "LevelSelectScene.csb", segments(300, slot),
         "LevelSelectScene.csb: its segments are too short to keep a screen covered"},
        {"no buttons over the road", "LevelSelect.csb", R"({"root": {"name": "x"}})",
         "LevelSelect.csb: no \"ui\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        // The build's asset tree with the one file replaced.
        const fs::path root = fs::path(mTemp.file(std::string("assets-") + c.what));
        fs::create_directories(root / "dialog");
        for (const auto& entry : fs::directory_iterator(assetsDir())) {
            if (entry.path().filename() != "dialog") {
                fs::create_symlink(entry.path(), root / entry.path().filename());
            }
        }
        for (const auto& entry : fs::directory_iterator(fs::path(assetsDir()) / "dialog")) {
            if (entry.path().filename() != c.file) {
                fs::create_symlink(entry.path(), root / "dialog" / entry.path().filename());
            }
        }
        std::ofstream(root / "dialog" / c.file) << c.content;
        Files::getInstance().setResourceRoot(root.string());
        LayoutLoader::clearCache();
        useCatalogue(80);
        const size_t before = mLog.warnings().size();
        const Result result = run("grant top-level 57\nlaunch\nbutton btnPlay\nbutton btn_close\n"
                                  "scroll 3000\nmap-level 57\ndump\n");
        ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        EXPECT_EQ(field(lines(result.out).back(), "dialogs"), "[\"OpenLevelDlg\"]");
        EXPECT_EQ(map()->findRoadFault(), "");
        size_t warnings = 0;
        for (size_t i = before; i < mLog.warnings().size(); ++i) {
            warnings += mLog.warnings()[i].find(c.warning) != std::string::npos;
        }
        EXPECT_EQ(warnings, 1u) << c.warning;
        Files::getInstance().setResourceRoot(assetsDir());
        LayoutLoader::clearCache();
    }
}

} // namespace
