/*
 * Checks that the target bar is built from a level and then follows the play: pieces arriving,
 * moves used and score gained. A test decodes a level, starts a bar on it, drives the bar through
 * its notify calls or by setting mScore and calling updateScore(), and reads the result from the
 * bar's fields and from the level, where the bar also records stars and moves. Frames are drawn
 * only where time matters, as for a star's flight or for letting references go. The layouts are
 * the real ones, so a changed node name or position in them can fail these tests.
 */
#include "play/TargetBar.h"

#include "../level/LevelJson.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/ui/LayoutLoader.h"
#include "play/TargetNode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// At this length step(12) is 0.2 s and step(120) is 2 s, which is how the star flight test counts
// its time.
constexpr float kFrame = 1.0f / 60.0f;

// A fresh stage with a running scene, the game's own layouts read from the source asset
// tree, stand-ins for the frames the bar and its layouts name, and the warnings of the
// game's code (tag "play") and of the layout reader ("layout"), each kept apart. The fonts
// are generated into the built tree only, so the reader's word on them is left out.
class TargetBarTest : public ::testing::Test {
protected:
    // The sink and the frames are in place before a test makes a bar, so warnings from building it
    // are caught and its sprites find their pictures. The layout cache is emptied after the root
    // changes, or a layout read under another root could be reused.
    void SetUp() override {
        Stage::getInstance().reset();
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        step();

        mPreviousRoot = Files::getInstance().getResourceRoot();
        const std::filesystem::path assets =
            std::filesystem::path(TAVRONA_TEST_DATA).parent_path().parent_path() / "assets";
        Files::getInstance().setResourceRoot(assets.lexically_normal().string());
        LayoutLoader::clearCache();
        // setLogSink() gives back the sink it replaces, which is kept for TearDown. The new one
        // captures this, so it has to be taken out before the fixture is destroyed.
        mPreviousSink =
            setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
                if (level >= LogLevel::Warning && tag == "play") {
                    mWarnings.push_back(text);
                } else if (level >= LogLevel::Warning && tag == "layout" &&
                           text.find(" font \"") == std::string::npos) {
                    mLayoutWarnings.push_back(text);
                }
            });
        // Some target kinds have an empty name, which addFrame() skips.
        for (const char* name : szTargetSpriteNames) {
            addFrame(name);
        }
        for (const char* name :
             {TargetBar::GAUGE_FRAME, "images/plist/UI/top_bar.png", "images/plist/UI/star_on.png",
              "images/plist/UI/star_off.png", "images/plist/UI/mark_done.png",
              "images/plist/UI/mark_fail.png", "images/plist/img_effect/flash.png",
              "images/plist/img_effect/twinkle.png", "images/plist/img_effect/spark.png"}) {
            addFrame(name);
        }
    }

    // The scene goes first, with the log sink still in place, so the nodes are gone before the
    // frames, layouts and root they were made from are taken away.
    void TearDown() override {
        Stage::getInstance().reset();
        SpriteFrameCache::getInstance().removeAll();
        LayoutLoader::clearCache();
        setLogSink(mPreviousSink);
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    static void addFrame(const std::string& name) {
        if (name.empty()) {
            return;
        }
        // The frame carries the name it is cached under. That lets frameOf() tell the pictures
        // apart although they look alike: 2 * 2 pixels of 4 bytes, all 255.
        Texture* texture = Texture::create(2, 2, std::vector<uint8_t>(16, 255));
        SpriteFrameCache::getInstance().addFrame(name, SpriteFrame::create(texture, name));
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
        }
    }

    // A level decoded from the level file's format, as level `id`.
    std::unique_ptr<Level> makeLevel(const std::vector<std::pair<int, int>>& targets,
                                     const std::string& scores = "[1000,2000,3000]", int id = 7) {
        // Starts from a valid level and replaces only the targets and scores. The rest, such as
        // the 20 moves that tests expect, comes from validLevel().
        leveltest::Members members = leveltest::validLevel();
        members["targets"] = leveltest::targetsJson(targets);
        members["scores"] = scores;
        rapidjson::Document document;
        document.Parse(leveltest::levelJson(members).c_str());
        // The test owns the level and the bar works on it through a plain pointer, writing stars
        // and moves back, so the level has to stay alive while the bar is used.
        auto level = std::make_unique<Level>();
        level->init(id, document, "test.json");
        return level;
    }

    // A bar in the scene, as the play scene places it.
    TargetBar* makeBar(Level* level) {
        TargetBar* bar = TargetBar::create();
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        // The bar is filled before it joins the scene, so no frame draws it half built.
        EXPECT_TRUE(bar->initWithLevel(level));
        mScene->addChild(bar, 1);
        return bar;
    }

    // Gives an empty name both for a null sprite and for one without a frame, so a check can
    // compare names without testing pointers first.
    static std::string frameOf(Sprite* sprite) {
        return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : "";
    }

    Scene* mScene = nullptr;
    std::string mPreviousRoot;
    LogSink mPreviousSink;
    std::vector<std::string> mWarnings;
    std::vector<std::string> mLayoutWarnings;
};

TEST_F(TargetBarTest, BuildsEveryPartFromTheLayout) {
    auto level = makeLevel({{5, 0}, {72, 12}, {0, 0}, {91, 3}});
    TargetBar* bar = makeBar(level.get());
    // front() is evaluated only when the check fails, which is when the list has an entry.
    EXPECT_TRUE(mWarnings.empty()) << mWarnings.front();
    // Reported one by one, so a single run names every problem the layout reader found.
    for (const std::string& warning : mLayoutWarnings) {
        ADD_FAILURE() << warning;
    }
    // Read from the field, because getInstance() makes a bar when there is none and would hide a
    // missing one.
    EXPECT_EQ(TargetBar::_instance, bar);

    ASSERT_NE(bar->mTable, nullptr);
    EXPECT_EQ(bar->mTablePos, bar->mTable->getPosition());
    ASSERT_NE(bar->mLevelLabel, nullptr);
    EXPECT_EQ(bar->mLevelLabel->getString(), "LEVEL 7");
    ASSERT_NE(bar->mMoveLabel, nullptr);
    EXPECT_EQ(bar->mMoveLabel->getString(), "20");
    EXPECT_EQ(bar->mMoveLabel->getLocalZOrder(), 3);
    ASSERT_NE(bar->mScoreLabel, nullptr);
    EXPECT_EQ(bar->mScoreLabel->getString(), "0");
    EXPECT_EQ(bar->mScoreLabel->getLocalZOrder(), 5);
    ASSERT_NE(bar->mStepLabel, nullptr);
    EXPECT_FALSE(bar->mStepLabel->isVisible());

    ASSERT_NE(bar->mProgress, nullptr);
    // The layout only marks where the gauge goes: this node is hidden and the gauge takes over its
    // parent and position.
    Node* placeholder = Node::findByName(bar, "progressBar");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(bar->mProgress->getParent(), placeholder->getParent());
    EXPECT_EQ(bar->mProgress->getPosition(), placeholder->getPosition());
    EXPECT_TRUE(bar->mProgress->isReverseDirection());
    EXPECT_EQ(bar->mProgress->getMidpoint(), Vec2(0.5f, 0.5f));
    // The gauge does not start from 0: the stretch used for the stars runs from 45.5 at no score
    // to 80.5 at the third star.
    EXPECT_FLOAT_EQ(bar->mProgress->getPercentage(), 45.5f);
    EXPECT_EQ(frameOf(bar->mProgress->getSprite()), TargetBar::GAUGE_FRAME);

    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(bar->mStarDone[k], nullptr);
        ASSERT_NE(bar->mStarUndone[k], nullptr);
        EXPECT_FALSE(bar->mStarDone[k]->isVisible());
        // The earned star is drawn one step above its mark, so it lies on top of the mark once it
        // has landed there.
        EXPECT_EQ(bar->mStarDone[k]->getLocalZOrder(), 101);
        EXPECT_EQ(bar->mStarUndone[k]->getLocalZOrder(), 100);
        EXPECT_EQ(bar->mStarScores[k], 1000 * (k + 1));
    }
    EXPECT_EQ(bar->mStarState, 0);
    EXPECT_EQ(level->mStarCount, 0);
}

TEST_F(TargetBarTest, ShowsTheCompactedTargetsInTheLevelsOrder) {
    // Kind 5 with a count of 0 and the empty third place drop out, so kinds 72 and 91 move up to
    // places 0 and 1 and keep their order.
    auto level = makeLevel({{5, 0}, {72, 12}, {0, 0}, {91, 3}});
    TargetBar* bar = makeBar(level.get());
    ASSERT_EQ(bar->mTargetCount, 2);
    Node* box = Node::findByName(bar, "TargetNodeBox");
    ASSERT_NE(box, nullptr);
    const struct {
        CandyAndTargetID id;
        int count;
        float x;
    } expected[] = {{72, 12, -36.0f}, {91, 3, 36.0f}};
    for (int i = 0; i < 2; ++i) {
        TargetNode* node = bar->mTargetNodes[i];
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), box);
        EXPECT_EQ(node->mTargetId, expected[i].id);
        EXPECT_EQ(node->mCount, expected[i].count);
        EXPECT_EQ(bar->mTargetCounts[i], expected[i].count);
        EXPECT_FALSE(node->mFailed);
        EXPECT_EQ(node->getPosition(), Vec2(expected[i].x, 0.0f));
        EXPECT_FLOAT_EQ(node->getScaleX(), 0.9f);
        EXPECT_EQ(frameOf(node->mIcon), szTargetSpriteNames[expected[i].id]);
        ASSERT_NE(node->mCountLabel, nullptr);
        EXPECT_EQ(node->mCountLabel->getString(), std::to_string(expected[i].count));
    }
    // Places from mTargetCount on stay null. The four target nodes of the layout are still there
    // but hidden, so they can be found by name below.
    EXPECT_EQ(bar->mTargetNodes[2], nullptr);
    EXPECT_EQ(bar->mTargetNodes[3], nullptr);
    for (const char* name : {"Target1", "Target2", "Target3", "Target4"}) {
        EXPECT_FALSE(Node::findByName(box, name)->isVisible()) << name;
    }
}

TEST_F(TargetBarTest, TheRowOfTargetsIsCentredOnItsBox) {
    // Neighbours stand 72 apart, so target i of n is at (i - (n - 1) / 2) * 72: the first of four
    // at -1.5 * 72 = -108, the middle one of three at 0.
    const std::vector<std::vector<float>> rows = {
        {0.0f}, {-36.0f, 36.0f}, {-72.0f, 0.0f, 72.0f}, {-108.0f, -36.0f, 36.0f, 108.0f}};
    for (size_t n = 1; n <= rows.size(); ++n) {
        SCOPED_TRACE(n);
        // The level is given four places; the first n get kinds 1 to n with a count of 5 and the
        // rest stay empty.
        std::vector<std::pair<int, int>> targets(4, {0, 0});
        for (size_t i = 0; i < n; ++i) {
            targets[i] = {static_cast<int>(i) + 1, 5};
        }
        auto level = makeLevel(targets);
        TargetBar* bar = makeBar(level.get());
        ASSERT_EQ(bar->mTargetCount, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(bar->mTargetNodes[i]->getPositionX(), rows[n - 1][i]);
        }
    }
}

TEST_F(TargetBarTest, ArrivingPiecesCountTheirTargetDownToZeroAndNoFurther) {
    auto level = makeLevel({{1, 2}, {74, 1}, {0, 0}, {0, 0}});
    TargetBar* bar = makeBar(level.get());
    TargetNode* red = bar->mTargetNodes[0];

    // One of two pieces has arrived: the bar's count, the node's count and the label have to go
    // from 2 to 1 together, with no tick yet.
    bar->notifyTargetStateChanged(0);
    EXPECT_EQ(bar->mTargetCounts[0], 1);
    EXPECT_EQ(red->mCount, 1);
    EXPECT_EQ(red->mCountLabel->getString(), "1");
    EXPECT_TRUE(red->mCountLabel->isVisible());
    EXPECT_FALSE(red->mDoneMark->isVisible());

    // This makes four arrivals for a target of two. The surplus ones have to leave the count at 0,
    // not at -2, and raise no warning.
    for (int i = 0; i < 3; ++i) {
        bar->notifyTargetStateChanged(0);
    }
    EXPECT_EQ(bar->mTargetCounts[0], 0);
    EXPECT_EQ(red->mCount, 0);
    EXPECT_FALSE(red->mCountLabel->isVisible());
    EXPECT_TRUE(red->mDoneMark->isVisible());

    // The other target is untouched, and the Level's own counts are the pieces' business.
    EXPECT_EQ(bar->mTargetCounts[1], 1);
    EXPECT_EQ(level->mCurTargets[0].count, 2);
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(TargetBarTest, ArrivalsForTargetsTheLevelDoesNotHaveAreIgnored) {
    // The empty second place is dropped, so kind 74 is target 1 of the bar although the level
    // lists it third, and index 2 is already out of range. Callers have to pass the compacted
    // index.
    auto level = makeLevel({{1, 2}, {0, 0}, {74, 1}, {0, 0}});
    TargetBar* bar = makeBar(level.get());
    for (int index : {-1, 2, 3, 4, 1000}) {
        bar->notifyTargetStateChanged(index);
    }
    EXPECT_EQ(bar->mTargetCounts[0], 2);
    EXPECT_EQ(bar->mTargetCounts[1], 1);
    EXPECT_EQ(bar->mTargetCounts[2], 0);
    EXPECT_EQ(mWarnings.size(), 5u);
}

TEST_F(TargetBarTest, ATargetNodeShowsItsCountItsTickOrItsCross) {
    // The cross wins over the count: a failed target shows neither label nor tick, whether 3 are
    // left or none. For a target that has not failed, a count of 0 or less means done, so -2 shows
    // the tick and no negative number.
    const struct {
        int count;
        bool failed;
        bool label;
        bool done;
    } cases[] = {{3, false, true, false},
                 {0, false, false, true},
                 {-2, false, false, true},
                 {3, true, false, false},
                 {0, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << (c.failed ? " failed" : ""));
        RefPtr<TargetNode> node = TargetNode::create();
        // Kind and failed flag are set before setCount(), because that is the last call before the
        // icon and marks are read and so has to show all three.
        node->mTargetId = TARGET_CROWNS;
        node->mFailed = c.failed;
        node->setCount(c.count);
        EXPECT_EQ(node->mCountLabel->isVisible(), c.label);
        EXPECT_EQ(node->mDoneMark->isVisible(), c.done);
        EXPECT_EQ(node->mFailMark->isVisible(), c.failed);
        if (c.label) {
            EXPECT_EQ(node->mCountLabel->getString(), std::to_string(c.count));
        }
        EXPECT_EQ(frameOf(node->mIcon), "images/plist/img_candy/crown.png");
    }
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(TargetBarTest, KindsWithoutAnIconShowNone) {
    RefPtr<TargetNode> node = TargetNode::create();
    // 7, 96 and 130 lie inside the icon table but have empty entries, while CANDY_ID_COUNT and -1
    // fall outside it.
    for (CandyAndTargetID id : {7, 96, 130, static_cast<int>(CANDY_ID_COUNT), -1}) {
        SCOPED_TRACE(id);
        // An icon is put on first for each id, so an empty name afterwards proves that the old
        // icon was taken off, not just that none was set.
        node->mTargetId = LINE_H;
        node->updateState();
        ASSERT_EQ(frameOf(node->mIcon), "images/plist/img_candy/block_h_line.png");
        node->mTargetId = id;
        node->updateState();
        EXPECT_EQ(frameOf(node->mIcon), "");
    }
    // Only the two outside the table are reported: the empty entries mean "no icon".
    EXPECT_EQ(mWarnings.size(), 2u);
}

TEST_F(TargetBarTest, OneUpdateCanAwardAllThreeStarsInTurn) {
    auto level = makeLevel({{1, 5}, {0, 0}, {0, 0}, {0, 0}});
    TargetBar* bar = makeBar(level.get());
    // Setting mScore does nothing by itself. It is updateScore() that carries the value to the
    // label, the gauge and the stars.
    bar->mScore = 3500;
    bar->updateScore();
    EXPECT_EQ(bar->mStarState, 3);
    EXPECT_EQ(level->mStarCount, 3);
    EXPECT_EQ(bar->mScoreLabel->getString(), "3500");
    // 45.5 + 35 * 3500 / 3000 = 86.333, so the gauge goes on past the third star at the same pace.
    EXPECT_NEAR(bar->mProgress->getPercentage(), 86.333f, 1e-3f);
    for (Node* star : bar->mStarDone) {
        EXPECT_TRUE(star->isVisible());
        EXPECT_EQ(star->getNumberOfRunningActions(), 1u);
    }
}

TEST_F(TargetBarTest, StarsComeOneThresholdAtATime) {
    auto level = makeLevel({{1, 5}, {0, 0}, {0, 0}, {0, 0}});
    TargetBar* bar = makeBar(level.get());
    // A star is earned when the score reaches its threshold, so 1000 gives one where 999 gives
    // none. The gauge gains 35 over the third star's score: 2000 of 3000 gives 45.5 + 23.333 =
    // 68.833, while 9000 would give 150.5 and is held at 100.
    const struct {
        int score;
        int stars;
        float gauge;
    } steps[] = {{999, 0, 57.165f},  {1000, 1, 57.167f}, {1999, 1, 68.822f}, {2000, 2, 68.833f},
                 {2999, 2, 80.488f}, {3000, 3, 80.5f},   {9000, 3, 100.0f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.score);
        bar->mScore = s.score;
        bar->updateScore();
        EXPECT_EQ(bar->mStarState, s.stars);
        EXPECT_EQ(level->mStarCount, s.stars);
        EXPECT_NEAR(bar->mProgress->getPercentage(), s.gauge, 1e-2f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(bar->mStarDone[k]->isVisible(), k < s.stars) << k;
        }
    }
}

TEST_F(TargetBarTest, StarMarksSitOnTheArcByTheirScores) {
    auto level = makeLevel({{1, 5}, {0, 0}, {0, 0}, {0, 0}});
    TargetBar* bar = makeBar(level.get());
    // The scores 1000, 2000 and 3000 are equal steps, so the marks are evenly spaced too: both
    // pairs of neighbours are about 86.45 units apart.
    const Vec2 expected[] = {
        {116.0995f, 1089.6356f}, {176.3268f, 1151.6548f}, {183.6311f, 1237.7962f}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(bar->mStarUndone[k]->getPositionX(), expected[k].x, 1e-2f) << k;
        EXPECT_NEAR(bar->mStarUndone[k]->getPositionY(), expected[k].y, 1e-2f) << k;
    }
}

TEST_F(TargetBarTest, AnEarnedStarFliesToItsMarkAndSparkles) {
    auto level = makeLevel({{1, 5}, {0, 0}, {0, 0}, {0, 0}});
    TargetBar* bar = makeBar(level.get());
    bar->mScore = 1000;
    bar->updateScore();
    Node* star = bar->mStarDone[0];
    Node* mark = bar->mStarUndone[0];
    // Counted before a frame is drawn, as a mark may have children from its layout and only the
    // sparkle's coming and going matters here.
    const size_t markChildren = mark->getChildrenCount();

    step(12); // 0.2 s: popped up to twice its size
    EXPECT_NEAR(star->getScaleX(), 2.0f, 1e-3f);
    step(108); // 2.0 s: landed on the mark, settled at 0.7
    EXPECT_NEAR(star->getPositionX(), mark->getPositionX(), 1e-2f);
    EXPECT_NEAR(star->getPositionY(), mark->getPositionY(), 1e-2f);
    EXPECT_NEAR(star->getScaleX(), 0.7f, 1e-3f);
    EXPECT_NEAR(star->getRotation(), 0.0f, 1e-3f);
    // Landing adds exactly one child to the mark. Being the newest, the sparkle is the last in the
    // list.
    ASSERT_EQ(mark->getChildrenCount(), markChildren + 1);
    Node* sparkle = mark->getChildren().back();
    EXPECT_EQ(sparkle->getPosition(),
              Vec2(mark->getContentSize().width * 0.5f, mark->getContentSize().height * 0.5f));
    // About half a second later the sparkle has removed itself, while the star stays on its mark.
    step(31);
    EXPECT_EQ(mark->getChildrenCount(), markChildren);
    EXPECT_TRUE(star->isVisible());
}

TEST_F(TargetBarTest, AThirdStarScoreOfZeroNeverDividesByZero) {
    // The level file cannot hold a negative score; a Level built in code can.
    const struct {
        int scores[3];
        int starsAtZero;
        int starsAt2000;
    } cases[] = {{{0, 0, 0}, 3, 3}, {{1000, 2000, 0}, 0, 3}, {{0, 0, -5}, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.scores[0] << "," << c.scores[1] << "," << c.scores[2]);
        // The list is shared by the cases, and each has to raise one warning of its own.
        mWarnings.clear();
        auto level = makeLevel({{1, 5}, {0, 0}, {0, 0}, {0, 0}});
        // Written after decoding but before the bar is made, since the bar takes its thresholds
        // and mark positions from the level when it starts.
        std::copy(std::begin(c.scores), std::end(c.scores), level->mScores);
        TargetBar* bar = makeBar(level.get());
        EXPECT_EQ(mWarnings.size(), 1u);
        // The test has not called updateScore() yet, so these stars were already awarded by
        // initWithLevel().
        EXPECT_EQ(bar->mStarState, c.starsAtZero);
        EXPECT_EQ(level->mStarCount, c.starsAtZero);
        // With no third score to divide by, the gauge rests at the third star's place, at score 0
        // just as at 2000 below.
        EXPECT_FLOAT_EQ(bar->mProgress->getPercentage(), 80.5f);
        bar->mScore = 2000;
        bar->updateScore();
        EXPECT_EQ(bar->mStarState, c.starsAt2000);
        EXPECT_EQ(level->mStarCount, c.starsAt2000);
        EXPECT_FLOAT_EQ(bar->mProgress->getPercentage(), 80.5f);
        // The marks spread evenly along the arc: finite, apart, the last at its end.
        for (int k = 0; k < 3; ++k) {
            const Vec2 p = bar->mStarUndone[k]->getPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            if (k > 0) {
                EXPECT_GT(p.distance(bar->mStarUndone[k - 1]->getPosition()), 40.0f);
            }
        }
        // The same end point as the third mark has with scores of 1000, 2000 and 3000.
        EXPECT_NEAR(bar->mStarUndone[2]->getPositionX(), 183.6311f, 1e-2f);
        EXPECT_NEAR(bar->mStarUndone[2]->getPositionY(), 1237.7962f, 1e-2f);
    }
}

TEST_F(TargetBarTest, MovesShownStopAtZeroWhileTheLevelsCountGoesOn) {
    auto level = makeLevel({{1, 5}, {0, 0}, {0, 0}, {0, 0}});
    // mMoveCount is what the level starts with and mCurMoveCount what is left. reset() has to
    // follow the change, and the bar has to be made after both, for the two counts to start from
    // 2.
    level->mMoveCount = 2;
    level->reset();
    TargetBar* bar = makeBar(level.get());
    EXPECT_EQ(bar->mMoves, 2);
    EXPECT_EQ(bar->mMoveLabel->getString(), "2");

    // The bar's number stops at 0 while the level's goes on below it: after four moves out of two
    // they stand at 0 and -2.
    const struct {
        int moves;
        int levelMoves;
    } after[] = {{1, 1}, {0, 0}, {0, -1}, {0, -2}};
    for (const auto& a : after) {
        bar->notifyMovesStateChanged();
        EXPECT_EQ(bar->mMoves, a.moves);
        EXPECT_EQ(level->mCurMoveCount, a.levelMoves);
        EXPECT_EQ(bar->mMoveLabel->getString(), std::to_string(a.moves));
    }
    // Both counts gain 5 from where they are, the bar from 0 to 5 and the level from -2 to 3. One
    // can therefore not be worked out from the other.
    bar->addMoveCount();
    EXPECT_EQ(bar->mMoves, 5);
    EXPECT_EQ(level->mCurMoveCount, 3);
    EXPECT_EQ(bar->mMoveLabel->getString(), "5");
}

TEST_F(TargetBarTest, TheNewestBarIsTheInstanceUntilItGoes) {
    auto level = makeLevel({{1, 5}, {0, 0}, {0, 0}, {0, 0}});
    // These two are not in the scene, so the RefPtr is what keeps each of them alive.
    RefPtr<TargetBar> first = TargetBar::create();
    RefPtr<TargetBar> second = TargetBar::create();
    EXPECT_EQ(TargetBar::getInstance(), second.get());
    first.reset();
    // An autoreleased reference may outlast the RefPtr, so a frame is drawn to let it go. The end
    // of the older bar must not clear _instance, which points at the second one by now.
    step();
    EXPECT_EQ(TargetBar::_instance, second.get());
    second.reset();
    step();
    EXPECT_EQ(TargetBar::_instance, nullptr);

    // Without a bar, one is made on demand; it has no level and changes nothing.
    TargetBar* orphan = TargetBar::getInstance();
    // Nobody owns the bar made on demand: the frame drawn at the end destroys it and clears
    // _instance, so the pointer must not be used after that step().
    ASSERT_NE(orphan, nullptr);
    orphan->mScore += 500;
    orphan->updateScore();
    orphan->notifyMovesStateChanged();
    orphan->addMoveCount();
    orphan->notifyTargetStateChanged(0);
    EXPECT_EQ(orphan->mStarState, 0);
    step();
    EXPECT_EQ(TargetBar::_instance, nullptr);
}

TEST_F(TargetBarTest, AReplayStartsTheBarOver) {
    auto level = makeLevel({{1, 5}, {74, 2}, {0, 0}, {0, 0}});
    TargetBar* bar = makeBar(level.get());
    // 2500 is past the second threshold, so two stars are in play when the bar is started over,
    // and they have to be hidden and stopped.
    bar->mScore = 2500;
    bar->updateScore();
    bar->notifyTargetStateChanged(1);
    bar->notifyMovesStateChanged();
    step(30);

    auto fresh = makeLevel({{3, 9}, {0, 0}, {0, 0}, {0, 0}});
    ASSERT_TRUE(bar->initWithLevel(fresh.get()));
    // One child means that the first layout was taken out before the second was added; otherwise
    // there would be two.
    EXPECT_EQ(bar->getChildrenCount(), 1u);
    EXPECT_EQ(bar->mScore, 0);
    EXPECT_EQ(bar->mStarState, 0);
    EXPECT_EQ(bar->mScoreLabel->getString(), "0");
    EXPECT_EQ(bar->mMoves, 20);
    EXPECT_EQ(bar->mTargetCount, 1);
    EXPECT_EQ(bar->mTargetNodes[0]->mTargetId, 3);
    EXPECT_EQ(bar->mTargetCounts[0], 9);
    EXPECT_EQ(bar->mTargetNodes[1], nullptr);
    for (Node* star : bar->mStarDone) {
        EXPECT_FALSE(star->isVisible());
        EXPECT_EQ(star->getNumberOfRunningActions(), 0u);
    }
    // Over 3 s of frames, longer than a star needs to land and sparkle, so anything left running
    // from the first level would act now.
    step(200);
}

TEST_F(TargetBarTest, WithoutItsLayoutTheBarStillCountsEveryTarget) {
    // mkdtemp() writes the chosen name over the six X's, so this has to be a writable array and
    // not a pointer to a string constant.
    char pattern[] = "/tmp/tavrona-bar-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // With an empty directory as root no layout can be found. The cache has to be emptied as well,
    // or a copy read earlier would be used.
    Files::getInstance().setResourceRoot(pattern);
    LayoutLoader::clearCache();

    auto level = makeLevel({{1, 5}, {74, 2}, {0, 0}, {0, 0}});
    TargetBar* bar = makeBar(level.get());
    EXPECT_FALSE(mWarnings.empty());
    // The target nodes are made without the layout's box to hold them, as the counts live on them
    // too.
    ASSERT_NE(bar->mTargetNodes[0], nullptr);
    ASSERT_NE(bar->mTargetNodes[1], nullptr);
    bar->notifyTargetStateChanged(1);
    EXPECT_EQ(bar->mTargetNodes[1]->mCount, 1);
    bar->mScore = 5000;
    bar->updateScore();
    bar->notifyMovesStateChanged();
    EXPECT_EQ(bar->mStarState, 3);
    // Lets the actions of the three earned stars play out with no layout behind them.
    step(200);

    std::filesystem::remove_all(pattern);
}

TEST_F(TargetBarTest, ANullLevelLeavesTheBarEmpty) {
    RefPtr<TargetBar> bar = TargetBar::create();
    // Null is refused before anything is added, so the bar stays a node without children.
    EXPECT_FALSE(bar->initWithLevel(nullptr));
    EXPECT_EQ(bar->getChildrenCount(), 0u);
    EXPECT_EQ(mWarnings.size(), 1u);
}

} // namespace
