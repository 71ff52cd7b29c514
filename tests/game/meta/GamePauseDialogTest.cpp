/*
 * Drives the pause dialog through taps and the back key and checks the effects outside it. The
 * sound switches must change the SoundManager state and the stored values while the dialog stays
 * open. The buttons and the back key must run one action and take the dialog off its parent.
 */
#include "meta/GamePauseDialog.h"

#include "DialogFixture.h"
#include "engine/ui/CheckBox.h"

#include <functional>

namespace {

using dialogtest::DialogFixture;

class GamePauseDialogTest : public DialogFixture {};

// Ticked means off. A click switches the sound at once and keeps it in the store; the
// click itself is heard when switching effects off, not when switching them back on.
TEST_F(GamePauseDialogTest, TheSwitchesShowWhatIsOffAndAClickSwitchesItForGood) {
    RefPtr<GamePauseDialog> dialog = GamePauseDialog::create();
    showAndLand(dialog.get());
    auto* music = child<CheckBox>(dialog.get(), "chk_music");
    auto* effects = child<CheckBox>(dialog.get(), "chk_effect");
    // A missing child ends the test here, before the pointers are used.
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    EXPECT_FALSE(music->isSelected());
    EXPECT_FALSE(effects->isSelected());

    tap(music);
    EXPECT_TRUE(music->isSelected());
    EXPECT_FALSE(SoundManager::isBgMusicOn());
    // The default is true, so a key that was not stored would fail the check instead of passing as
    // off.
    EXPECT_FALSE(mStore->getBoolForKey("bgMusicOn", true));
    tap(effects);
    EXPECT_TRUE(effects->isSelected());
    EXPECT_FALSE(SoundManager::isEffectsOn());
    EXPECT_FALSE(mStore->getBoolForKey("soundEffectsOn", true));
    EXPECT_EQ(clicks(), 2u);
    tap(effects);
    EXPECT_FALSE(effects->isSelected());
    EXPECT_TRUE(SoundManager::isEffectsOn());
    // Still two: one from the music box, one from switching effects off, none from switching them
    // back on.
    EXPECT_EQ(clicks(), 2u);
    EXPECT_TRUE(dialog->isShown());
}

TEST_F(GamePauseDialogTest, EachButtonClosesTheDialogAndRunsItsAction) {
    const struct {
        const char* button;
        std::function<void(GamePauseDialog*, Popup::Callback)> install;
    } cases[] = {
        {"btn_close", [](GamePauseDialog* d, Popup::Callback a) { d->setResumeAction(a); }},
        {"btnReplay", [](GamePauseDialog* d, Popup::Callback a) { d->setReplayAction(a); }},
        {"btnReturn", [](GamePauseDialog* d, Popup::Callback a) { d->setReturnAction(a); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        RefPtr<GamePauseDialog> dialog = GamePauseDialog::create();
        int runs = 0;
        int others = 0;
        // All three actions first count as others, then install replaces the one under test. For
        // btnReplay, runs must reach 1 while resume and return leave others at 0.
        dialog->setResumeAction([&others] { ++others; });
        dialog->setReplayAction([&others] { ++others; });
        dialog->setReturnAction([&others] { ++others; });
        c.install(dialog.get(), [&runs] { ++runs; });
        showAndLand(dialog.get());
        tap(child<Button>(dialog.get(), c.button));
        step(20);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(others, 0);
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
}

TEST_F(GamePauseDialogTest, TheBackKeyClicksClosesAndResumesWithoutReachingTheScreen) {
    RefPtr<GamePauseDialog> dialog = GamePauseDialog::create();
    int resumes = 0;
    dialog->setResumeAction([&resumes] { ++resumes; });
    showAndLand(dialog.get());
    pressBackKey();
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_TRUE(dialog->isClosedByBackKey());
    // A second press before the closing steps have run must neither resume again nor get through
    // to the screen.
    pressBackKey();
    step(20);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // container.
    EXPECT_TRUE(mScreenHeard.empty()) << mScreenHeard.front();
}

} // namespace
