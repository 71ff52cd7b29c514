/*
 * Opens the booster purchase dialog and drives it by button presses, then compares what the dialog
 * shows, what the player's data holds and what the callbacks reported. A purchase takes coins,
 * adds boosters, reports through the bought callback and closes the dialog; too few coins bring up
 * the coin shop on top instead. Opening and closing take some frames, so the tests call settle()
 * before they check which dialogs remain.
 */
#include "meta/BoosterBuyDialog.h"

#include "ShopFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "meta/BalanceWatchers.h"
#include "meta/GetCoinDialog.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class BoosterBuyDialogTest : public ShopFixture {
protected:
    BoosterBuyDialog* openFor(int type) {
        BoosterBuyDialog* dialog = BoosterBuyDialog::create();
        dialog->initWithType(type);
        dialog->setBoughtCallback(
            [this](int bought, int count) { mBought.emplace_back(bought, count); });
        dialog->setCloseCallback([this] { ++mClosed; });
        return show(dialog);
    }

    // One entry per reported purchase, as booster type and number added, so an empty list means
    // that nothing was sold.
    std::vector<std::pair<int, int>> mBought;
    int mClosed = 0;
};

TEST_F(BoosterBuyDialogTest, EachBoosterShowsItsPictureTextAndPrice) {
    const struct {
        int type;
        const char* picture;
        const char* explain;
        const char* price;
    } boosters[] = {
        {BOOSTER_HAMMER, "images/plist/img_atlas2/Item_1_1.png", "The hammer can remove a block.",
         "150 Buy"},
        {BOOSTER_LINE, "images/plist/img_atlas2/Item_2_1.png",
         "The Cross Bomb will remove the\n blocks on the line you choose.", "200 Buy"},
        {BOOSTER_BOMB, "images/plist/img_atlas2/Item_4_1.png",
         "The Bomb will remove neighbor\n blocks.", "250 Buy"},
        {BOOSTER_COLOR, "images/plist/img_atlas2/Item_3_1.png",
         "The Rainbow Bomb will remove\n all the blocks of the color\n you chosen from the field.",
         "300 Buy"},
    };
    for (const auto& booster : boosters) {
        SCOPED_TRACE(booster.type);
        BoosterBuyDialog* dialog = openFor(booster.type);
        Node* root = dialog->getLayoutRoot();
        EXPECT_EQ(dialog->getLayoutName(), "BoosterBuyDlg");
        EXPECT_EQ(find<Sprite>(root, "pic_explain")->getSpriteFrame(),
                  SpriteFrameCache::getInstance().findFrame(booster.picture));
        EXPECT_EQ(text(root, "lbl_explain"), booster.explain);
        EXPECT_EQ(text(root, "lbl_price"), booster.price);
        EXPECT_EQ(text(root, "lbl_totalGold"), "200");
        // Each dialog is closed and has left before the next one opens, so the lookups of the next
        // pass meet a single dialog.
        dialog->close(nullptr);
        settle();
    }
    // The streamed part runs only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(mLog.warnings().empty()) << mLog.warnings().front();
}

TEST_F(BoosterBuyDialogTest, BuyingTakesThePriceAndAddsThreeOrOpensTheShopWhenShort) {
    // The hammer costs 150, so 149 is the highest balance that must still be refused.
    data().setTotalGold(149);
    BoosterBuyDialog* dialog = openFor(BOOSTER_HAMMER);
    // Short by one coin: the shop on top, and a second tap opens no second shop.
    press(dialog->getLayoutRoot(), "btn_buy");
    press(dialog->getLayoutRoot(), "btn_buy");
    settle();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"BoosterBuyDlg", "CoinShopAds"}));
    EXPECT_EQ(data().getTotalGold(), 149);
    // Three is the stock the player starts with, so the refused purchase added nothing.
    EXPECT_EQ(data().getBoosterCount(BOOSTER_HAMMER), 3);
    EXPECT_TRUE(mBought.empty());

    // Coins come from elsewhere while both are open; the dialog's balance follows.
    GetCoinDialog::_instance->close(nullptr);
    settle();
    data().addTotalGold(1);
    BalanceWatchers::notifyChanged();
    EXPECT_EQ(text(dialog->getLayoutRoot(), "lbl_totalGold"), "150");

    press(dialog->getLayoutRoot(), "btn_buy");
    EXPECT_EQ(data().getTotalGold(), 0);
    // The purchase adds three to the starting three, and 150 coins less the price of 150 leave 0.
    EXPECT_EQ(data().getBoosterCount(BOOSTER_HAMMER), 6);
    EXPECT_EQ(mBought, (std::vector<std::pair<int, int>>{{BOOSTER_HAMMER, 3}}));
    // A second tap while it slides out buys nothing more.
    press(dialog->getLayoutRoot(), "btn_buy");
    settle();
    EXPECT_EQ(data().getBoosterCount(BOOSTER_HAMMER), 6);
    EXPECT_EQ(mBought.size(), 1u);
    // No close button was pressed: the purchase itself closes the dialog and fires the close
    // callback once.
    EXPECT_EQ(mClosed, 1) << "the booster bar hears the close";
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(BoosterBuyDialogTest, ClosingBuysNothingAndABadTypeShowsTheHammer) {
    data().setTotalGold(5000);
    // 9 is none of the four booster types, so the dialog falls back to the hammer and logs one
    // warning.
    BoosterBuyDialog* dialog = openFor(9);
    EXPECT_EQ(dialog->getType(), BOOSTER_HAMMER);
    EXPECT_EQ(mLog.warnings().size(), 1u);
    press(dialog->getLayoutRoot(), "btn_close");
    settle();
    EXPECT_EQ(mClosed, 1);
    // 5000 coins cover any of the prices, so the unchanged balance comes from closing and not from
    // a lack of coins.
    EXPECT_EQ(data().getTotalGold(), 5000);
    EXPECT_EQ(data().getBoosterCount(BOOSTER_HAMMER), 3);
    EXPECT_EQ(BoosterBuyDialog::_instance, nullptr);
}

} // namespace
