// The dialogs around a level driven as a player would through the script driver: `open`
// over a level or on the plain scene with a sample attempt, `button`, the back key, the
// video's callback. Each script must write its NAME.expected and make exactly the calls of
// NAME.events into the Java side; what the dialogs show beyond the dump is read from the
// scene the scripts leave.
#include "ScriptFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/CheckBox.h"
#include "meta/GameWinDialog.h"
#include "meta/OpenLevelDialog.h"
#include "play/SoundManager.h"
#include "play/TargetNode.h"
#include "script/ScreenProbe.h"

namespace {

class LevelDialogsScriptTest : public ScriptFixture {
protected:
    // Level 1: three reds and ten blues, stars at 100, 200 and 300 points; levels 2 and 3
    // ten reds; level 4 ten reds in one move.
    void SetUp() override {
        ScriptFixture::SetUp();
        ASSERT_TRUE(LevelManager::getInstance()->loadFile(dataPath("dialogs.json")));
        resetSound();
    }
    void TearDown() override {
        resetSound();
        ScriptFixture::TearDown();
    }

    // Both sound switches on and kept nowhere, as for every other script.
    static void resetSound() {
        SoundManager::setStore(nullptr);
        SoundManager::readSettings();
    }

    // The topmost open dialog, which must be of kind T.
    template <class T>
    static T* topDialog() {
        const std::vector<Popup*> dialogs = ScreenProbe::getDialogs(true);
        return dialogs.empty() ? nullptr : dynamic_cast<T*>(dialogs.back());
    }

    // Each target node of `dialog`'s row: kind, count shown, and the mark it shows.
    static std::string targetRow(Node* dialog) {
        std::string row;
        Node* box = Node::findByName(dialog, "TargetNodeBox");
        for (Node* child : box ? box->getChildren() : std::vector<Node*>()) {
            if (const auto* node = dynamic_cast<TargetNode*>(child)) {
                row += std::to_string(node->mTargetId) + ":" + std::to_string(node->mCount) +
                       (node->mFailMark->isVisible()   ? " failed"
                        : node->mDoneMark->isVisible() ? " done"
                                                       : "") +
                       "; ";
            }
        }
        return row;
    }

    static std::string text(Node* dialog, const char* name) {
        auto* label = dynamic_cast<TextLabel*>(Node::findByName(dialog, name));
        return label ? label->getString() : "<none>";
    }
};

TEST_F(LevelDialogsScriptTest, EachDialogOpensAndEachButtonDoesItsOneThing) {
    for (const char* name : {"dialogs-win", "dialogs-lose", "dialogs-out-of-moves", "dialogs-pause",
                             "dialogs-open-level", "dialogs-banner"}) {
        expectScriptOutputs({name}, true);
        resetSound();
    }
}

// On the plain scene the win dialog shows a sample attempt at level 1 won with three
// stars; over a level it shows that level's attempt.
TEST_F(LevelDialogsScriptTest, TheResultDialogsShowTheTargetsStarsAndScoreOfTheAttempt) {
    Result result = run("open GameWinDlg\nframes 60\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    auto* win = topDialog<GameWinDialog>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(text(win, "lbl_level"), "level 1");
    EXPECT_EQ(text(win, "lbl_score"), "300");
    EXPECT_EQ(targetRow(win), "1:0 done; 3:0 done; ");
    for (Sprite* star : win->mStarSprites) {
        EXPECT_TRUE(star->isVisible());
    }

    freshStage();
    result = run("seed 1\nlevel 1\ntap 0 0\nopen GameWinDlg\nframes 60\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    win = topDialog<GameWinDialog>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(text(win, "lbl_score"), "180");
    EXPECT_TRUE(win->mStarSprites[0]->isVisible());
    EXPECT_FALSE(win->mStarSprites[1]->isVisible());
    EXPECT_FALSE(win->mStarSprites[2]->isVisible());

    freshStage();
    // The reds are on the bar once their flight has ended.
    result = run("seed 1\nlevel 1\ntap 0 0\nframes 60\nopen GameLoseDlg\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    ASSERT_NE(topDialog<Popup>(), nullptr);
    EXPECT_EQ(text(topDialog<Popup>(), "lbl_level"), "Level 1");
    EXPECT_EQ(targetRow(topDialog<Popup>()), "1:0 done; 3:10 failed; ");
}

TEST_F(LevelDialogsScriptTest, TheOpenLevelDialogShowsTheLevelsTargetsAndTheStocks) {
    const Result result = run("grant booster bomb 2\nopen OpenLevelDlg\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    auto* dialog = topDialog<OpenLevelDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "lbl_level"), "level 1");
    EXPECT_EQ(targetRow(dialog), "1:3; 3:10; ");
    EXPECT_EQ(text(Node::findByName(dialog, "booster3"), "lbl_count"), "5");
}

// The switches are the player's: a new run of the game reads them back from the store.
TEST_F(LevelDialogsScriptTest, TheSoundSwitchesHoldAcrossARestart) {
    const std::string path = mTemp.file("sound-store");
    const auto startGame = [&](KeyValueStore& store) {
        freshStage();
        ASSERT_TRUE(store.open(path));
        SoundManager::setStore(&store);
        SoundManager::readSettings();
    };
    {
        KeyValueStore store;
        startGame(store);
        const Result result = run("open SettingDlg\nbutton chk_effect\nbutton btn_close\n");
        ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
        EXPECT_FALSE(SoundManager::isEffectsOn());
        SoundManager::setStore(nullptr);
    }
    KeyValueStore store;
    startGame(store);
    EXPECT_FALSE(SoundManager::isEffectsOn());
    EXPECT_TRUE(SoundManager::isBgMusicOn());
    const Result result = run("open PauseDlg\n");
    ASSERT_EQ(result.status, ScriptRunner::STATUS_OK) << result.err;
    Popup* pause = topDialog<Popup>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(dynamic_cast<CheckBox*>(Node::findByName(pause, "chk_effect"))->isSelected());
    EXPECT_FALSE(dynamic_cast<CheckBox*>(Node::findByName(pause, "chk_music"))->isSelected());
    SoundManager::setStore(nullptr);
}

} // namespace
