/*
 * Switches music and effects by tapping the check boxes, then restarts the store to show that both
 * choices were saved and not just held in memory.
 */
#include "meta/SettingDialog.h"

#include "DialogFixture.h"
#include "engine/ui/CheckBox.h"

namespace {

using dialogtest::DialogFixture;

class SettingDialogTest : public DialogFixture {};

TEST_F(SettingDialogTest, TheSwitchesHoldAcrossARestartOfTheGame) {
    RefPtr<SettingDialog> dialog = SettingDialog::create();
    showAndLand(dialog.get());
    tap(child<CheckBox>(dialog.get(), "chk_music"));
    tap(dialog->mCloseButton);
    step(20);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // One click sound for the check box and one for the close button.
    EXPECT_EQ(clicks(), 2u);

    restartStore();
    EXPECT_FALSE(SoundManager::isBgMusicOn());
    EXPECT_TRUE(SoundManager::isEffectsOn());
    RefPtr<SettingDialog> again = SettingDialog::create();
    // A selected box means that the sound is off.
    EXPECT_TRUE(child<CheckBox>(again.get(), "chk_music")->isSelected());
    EXPECT_FALSE(child<CheckBox>(again.get(), "chk_effect")->isSelected());
    showAndLand(again.get());
    tap(child<CheckBox>(again.get(), "chk_music"));
    tap(child<CheckBox>(again.get(), "chk_effect"));

    restartStore();
    EXPECT_TRUE(SoundManager::isBgMusicOn());
    EXPECT_FALSE(SoundManager::isEffectsOn());
}

} // namespace
