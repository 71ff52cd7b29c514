/*
 * Checks the strip that explains a booster: its picture and text per type, its slide into view,
 * and the static instance pointer. The content test refills a single dialog without showing it,
 * while the others put it into a scene and step frames to move the slide along. Input is checked
 * through what the screen underneath hears.
 */
#include "meta/BoosterExplainDialog.h"

#include "DialogFixture.h"
#include "engine/scene/Sprite.h"

namespace {

using dialogtest::DialogFixture;

class BoosterExplainDialogTest : public DialogFixture {};

TEST_F(BoosterExplainDialogTest, ShowsThePictureAndTheTextOfEachBooster) {
    const struct {
        BoosterType type;
        const char* picture;
        const char* text;
    } cases[] = {
        {BOOSTER_HAMMER, "images/plist/img_atlas2/Item_1_1.png", "The hammer can remove a block."},
        {BOOSTER_LINE, "images/plist/img_atlas2/Item_2_1.png",
         "The Cross Bomb will remove the\n \tblocks on the line you choose."},
        {BOOSTER_BOMB, "images/plist/img_atlas2/Item_4_1.png",
         "The Bomb will remove neighbor\n \tblocks."},
        {BOOSTER_COLOR, "images/plist/img_atlas2/Item_3_1.png",
         "The Rainbow Bomb will remove\n \tall the blocks of the color\n \tyou chosen from the "
         "field."},
    };
    // A dialog fresh from create() already stands on the hammer; initWithType may then be called
    // again and again, and replaces picture and text each time.
    RefPtr<BoosterExplainDialog> dialog = BoosterExplainDialog::create();
    EXPECT_EQ(dialog->getType(), BOOSTER_HAMMER);
    for (const auto& c : cases) {
        dialog->initWithType(c.type);
        EXPECT_EQ(dialog->getType(), c.type);
        ASSERT_NE(dialog->mSprite, nullptr);
        EXPECT_EQ(dialog->mSprite->getSpriteFrame()->getName(), c.picture);
        ASSERT_NE(dialog->mLabel, nullptr);
        EXPECT_EQ(dialog->mLabel->getString(), c.text);
    }
    expectNoWarnings();
    // A type outside the table ends up as the color booster, where the purchase dialog falls back
    // to the hammer. The check for no warnings just before makes the single warning belong to this
    // call.
    dialog->initWithType(static_cast<BoosterType>(5));
    EXPECT_EQ(dialog->getType(), BOOSTER_COLOR);
    EXPECT_EQ(mWarnings.size(), 1u);
}

// The strip is not modal: the player's next tap must reach the board, and the back key the
// play scene.
TEST_F(BoosterExplainDialogTest, SlidesDownByItsBackAndLetsTouchesAndKeysThrough) {
    RefPtr<BoosterExplainDialog> dialog = BoosterExplainDialog::create();
    ASSERT_EQ(dialog->getLayoutRoot()->getParent(), dialog.get());
    const float back = child<Node>(dialog.get(), "back")->getBoundingBox().size.height;
    // With a height of zero the start and end positions would be equal, and the slide check below
    // would prove nothing.
    ASSERT_GT(back, 0.0f);
    dialog->show(mScene, Popup::DIALOG_Z_ORDER, nullptr, false);
    EXPECT_EQ(dialog->getPositionY(), 1280.0f);
    step(24);
    // The strip starts at 1280 and comes down by exactly the height of its back; a back 200 high
    // would land at 1080.
    EXPECT_NEAR(dialog->getPositionY(), 1280.0f - back, 1e-3f);
    EXPECT_TRUE(dialog->getMask()->isVisible());
    EXPECT_EQ(dialog->getMask()->getOpacity(), 150);

    tapAt(Vec2(360.0f, 640.0f));
    pressBackKey();
    // Both inputs arrive although the mask is visible, and the back key leaves the strip open.
    EXPECT_EQ(mScreenHeard, (std::vector<std::string>{"touch", "key 6"}));
    EXPECT_TRUE(dialog->isShown());
}

TEST_F(BoosterExplainDialogTest, TheInstanceIsTheNewestOpenOneAndACloseClearsIt) {
    // The RefPtr keeps the dialog alive after it has left the scene, so getParent() can still be
    // called on it below.
    RefPtr<BoosterExplainDialog> dialog = BoosterExplainDialog::create();
    EXPECT_EQ(BoosterExplainDialog::_instance, dialog.get());
    showAndLand(dialog.get());
    dialog->close(nullptr);
    // The pointer is cleared by close() itself, before any frame of the slide out has run.
    EXPECT_EQ(BoosterExplainDialog::_instance, nullptr);
    step(20);
    EXPECT_EQ(dialog->getParent(), nullptr);

    RefPtr<BoosterExplainDialog> next = BoosterExplainDialog::create();
    EXPECT_EQ(BoosterExplainDialog::_instance, next.get());
    // This dialog was never shown or closed: dropping the reference must clear the pointer too,
    // and the step leaves a frame for the release.
    next.reset();
    step();
    EXPECT_EQ(BoosterExplainDialog::_instance, nullptr);
}

} // namespace
