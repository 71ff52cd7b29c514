/*
 * Checks what the dialogs built from a layout file have in common, using a table of eight of them
 * and a few closer looks at single ones. Each is created from its layout, shown in the scene and
 * closed by the back key or a button while the fixture collects warnings, clicks and input that
 * reaches the screen below. One test damages copies of the layouts to see that a missing node
 * costs a warning and not the dialog. The rest press buttons and the back key during the slides,
 * where an action must run once at most.
 */
#include "meta/LayoutDialog.h"

#include "DialogFixture.h"
#include "meta/BoosterExplainDialog.h"
#include "meta/GameLoseDialog.h"
#include "meta/GamePauseDialog.h"
#include "meta/GameWinDialog.h"
#include "meta/LevelTaskDialog.h"
#include "meta/OpenLevelDialog.h"
#include "meta/OutOfMoveDialog.h"
#include "meta/SettingDialog.h"

#include <functional>

namespace {

using dialogtest::DialogFixture;
namespace fs = std::filesystem;

class LayoutDialogTest : public DialogFixture {
protected:
    // The base set-up runs first, before the level that the dialogs are built from is made.
    void SetUp() override {
        DialogFixture::SetUp();
        mLevel = dialogtest::makeLevel({{1, 10}, {2, 5}});
    }

    std::unique_ptr<Level> mLevel;
};

struct DialogCase {
    const char* name; // the layout's stem, which names the dialog
    // One signature serves all the dialogs; those that need no level ignore the argument.
    std::function<LayoutDialog*(Level*)> make;
    bool modal; // takes the back key
};

const DialogCase szDialogs[] = {
    {"OpenLevelDlg", [](Level* level) { return OpenLevelDialog::createWithLevel(level); }, true},
    {"LevelTaskDlg", [](Level* level) { return LevelTaskDialog::createWithLevel(level); }, false},
    {"GameWinDlg", [](Level* level) { return GameWinDialog::createWithLevel(level, 2); }, true},
    {"GameLoseDlg", [](Level*) { return GameLoseDialog::create(); }, true},
    {"OutOfMoveDlg", [](Level*) { return OutOfMoveDialog::create(); }, true},
    {"PauseDlg", [](Level*) { return GamePauseDialog::create(); }, true},
    {"BoosterExplainDlg", [](Level*) { return BoosterExplainDialog::create(); }, false},
    {"SettingDlg", [](Level*) { return SettingDialog::create(); }, true},
};

TEST_F(LayoutDialogTest, EveryDialogBuildsFromItsLayoutWithoutAWarningAndTheBackKeyClosesIt) {
    for (const DialogCase& c : szDialogs) {
        SCOPED_TRACE(c.name);
        // The reference keeps the dialog alive after it leaves the scene, so its parent can still
        // be read at the end.
        RefPtr<LayoutDialog> dialog = c.make(mLevel.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLayoutName(), c.name);
        ASSERT_NE(dialog->getLayoutRoot(), nullptr);
        EXPECT_FALSE(dialog->getLayoutRoot()->getChildren().empty());
        expectNoWarnings();
        // Both lists are emptied so that a warning is blamed on the dialog that caused it and not
        // on the next one too.
        mWarnings.clear();
        mLayoutWarnings.clear();
        // Dialogs that do not take the back key are only built, never shown; the rest of the loop
        // closes by that key.
        if (!c.modal) {
            continue;
        }
        showAndLand(dialog.get());
        pressBackKey();
        step(20);
        EXPECT_EQ(dialog->getParent(), nullptr);
        // The key must stop at the dialog. An entry here would mean that the screen below had
        // received it as well.
        EXPECT_TRUE(mScreenHeard.empty()) << mScreenHeard.front();
    }
}

// A layout that lost a node the dialog looks up: one warning naming the file and the
// node, and a dialog that still opens and still closes.
TEST_F(LayoutDialogTest, ALayoutLackingANodeStillOpensAndClosesWithOneWarning) {
    // Each case breaks a different kind of lookup: a close button, a label, the box of the target
    // row and an action button.
    const struct {
        const char* file;
        const char* node;
        std::function<LayoutDialog*(Level*)> make;
    } cases[] = {
        {"PauseDlg.csb", "btn_close", [](Level*) { return GamePauseDialog::create(); }},
        {"GameWinDlg.csb", "lbl_score",
         [](Level* level) { return GameWinDialog::createWithLevel(level, 2); }},
        {"OpenLevelDlg.csb", "TargetNodeBox",
         [](Level* level) { return OpenLevelDialog::createWithLevel(level); }},
        {"OutOfMoveDlg.csb", "btn_continue", [](Level*) { return OutOfMoveDialog::create(); }},
    };
    TemporaryDirectory broken("broken-layouts");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path folder = fs::path(broken.path()) / "dialog";
        // The folder is copied afresh for each case, which also undoes the node renamed in the
        // case before.
        fs::remove_all(folder);
        fs::copy(sourceAssets() / "dialog", folder);
        std::ifstream in(folder / c.file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The node keeps its place in the tree under another name.
        const std::string quoted = std::string("\"") + c.node + "\"";
        ASSERT_NE(text.find(quoted), std::string::npos);
        text.replace(text.find(quoted), quoted.size(), "\"renamed\"");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the loader reads it.
        std::ofstream(folder / c.file, std::ios::trunc) << text;
        Files::getInstance().setResourceRoot(broken.path());
        // Layouts already read are kept in a cache; without clearing it the dialog could be built
        // from an intact copy and give no warning.
        LayoutLoader::clearCache();
        mWarnings.clear();

        RefPtr<LayoutDialog> dialog = c.make(mLevel.get());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(mWarnings.size(), 1u) << mWarnings.front();
        EXPECT_NE(mWarnings[0].find(std::string("dialog/") + c.file), std::string::npos)
            << mWarnings[0];
        EXPECT_NE(mWarnings[0].find(c.node), std::string::npos) << mWarnings[0];
        showAndLand(dialog.get());
        EXPECT_TRUE(dialog->isShown());
        // The back key is used because it does not need a button, so PauseDlg can be closed even
        // with its btn_close missing.
        pressBackKey();
        step(20);
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
}

TEST_F(LayoutDialogTest, AButtonPressedAgainDuringTheSlideOutDoesNothingMore) {
    RefPtr<GamePauseDialog> dialog = GamePauseDialog::create();
    int replays = 0;
    dialog->setReplayAction([&replays] { ++replays; });
    showAndLand(dialog.get());

    tap(dialog->mReplayButton);
    // The action runs within the tap, before another frame, while the dialog stays in the scene
    // for its slide-out.
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_FALSE(dialog->isShown());
    ASSERT_NE(dialog->getParent(), nullptr) << "still sliding out";
    tap(dialog->mReplayButton);
    tap(dialog->mCloseButton);
    // The dialog has begun to close but still holds back the key, so neither the action nor the
    // screen below gets it.
    pressBackKey();
    step(20);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(mScreenHeard.empty()) << mScreenHeard.front();
}

TEST_F(LayoutDialogTest, AButtonPressedDuringTheSlideInActsAtOnceAndOnlyOnce) {
    RefPtr<GamePauseDialog> dialog = GamePauseDialog::create();
    int resumes = 0;
    int shows = 0;
    dialog->setResumeAction([&resumes] { ++resumes; });
    dialog->setShowCallback([&shows] { ++shows; });
    dialog->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    // 20 frames are less than the slide-in takes, so the dialog is still above its resting place
    // when tapped.
    step(20);
    ASSERT_GT(dialog->getPositionY(), 1.0f) << "still sliding in";

    tap(dialog->mCloseButton);
    EXPECT_EQ(resumes, 1);
    pressBackKey();
    // 60 frames are enough for the slide-out, and also for the rest of the slide-in had it gone
    // on, so a late show callback would be caught.
    step(60);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(shows, 0) << "a dialog that began to close never reports its slide-in";
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(LayoutDialogTest, TheBackKeyDuringTheSlideInClosesOnceAndLeadsOnOnce) {
    RefPtr<GameLoseDialog> dialog = GameLoseDialog::create();
    int maps = 0;
    dialog->setMapAction([&maps] { ++maps; });
    dialog->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    step(10);
    // The second press and the tap find a dialog that is already closing. The first press alone
    // decides which label is reported.
    pressBackKey();
    pressBackKey();
    tap(dialog->mCloseButton);
    step(30);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(javaCallsWith("\"closereturn\""), 1u);
    // The quotes in the search text matter: without the closing one it would also match
    // closereturn.
    EXPECT_EQ(javaCallsWith("\"close\""), 0u);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

} // namespace
