/*
 * Sells a pack of one booster for coins. init finds the widgets and wires the buttons,
 * initWithType chooses the booster and rewrites what is shown, and buy makes the purchase through
 * GameData. From show until onClose the dialog is registered with BalanceWatchers, so its balance
 * follows changes made elsewhere.
 */
#include "meta/BoosterBuyDialog.h"

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "level/CandyTables.h"
#include "meta/BalanceWatchers.h"
#include "meta/GameData.h"
#include "meta/GetCoinDialog.h"
#include "meta/ShopTables.h"

BoosterBuyDialog* BoosterBuyDialog::_instance = nullptr;

BoosterBuyDialog* BoosterBuyDialog::create() {
    return createAutoreleased<BoosterBuyDialog>();
}

bool BoosterBuyDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    _instance = this;
    loadLayoutFile(LAYOUT);
    mPicture = child<Sprite>("pic_explain");
    mExplain = child<TextLabel>("lbl_explain");
    mPrice = child<TextLabel>("lbl_price");
    mGold = child<TextLabel>("lbl_totalGold");
    wireButton("btn_buy", [this] { buy(); });
    wireButton("btn_close", [this] { close(nullptr); });
    // Runs last because it writes into the widgets found above.
    return initWithType(BOOSTER_HAMMER);
}

BoosterBuyDialog::~BoosterBuyDialog() {
    // Covers a dialog destroyed without onClose; removing an owner that is not registered changes
    // nothing.
    BalanceWatchers::remove(this);
    if (_instance == this) {
        _instance = nullptr;
    }
}

bool BoosterBuyDialog::initWithType(int type) {
    // The type indexes the picture and text tables below, so it is brought into range first.
    if (type < BOOSTER_HAMMER || type > BOOSTER_COLOR) {
        LOG_WARNING("shop", "no booster of type %d to buy; showing the hammer", type);
        type = BOOSTER_HAMMER;
    }
    // Must be set before getPrice, which looks up the price by mType.
    mType = type;
    if (mPicture) {
        mPicture->setSpriteFrame(szBoosterSprteNames[type]);
    }
    if (mExplain) {
        mExplain->setString(szBoosterExplainText[type]);
    }
    setNumber(mPrice, "%d Buy", getPrice());
    updateGold();
    return true;
}

int BoosterBuyDialog::getPrice() const {
    return ShopTables::getBoosterPrice(mType);
}

void BoosterBuyDialog::show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed) {
    LayoutDialog::show(parent, zOrder, action, delayed);
    // Asked after the base call, so that a dialog it did not show is not registered.
    if (isShown()) {
        BalanceWatchers::add(this, [this] { updateGold(); });
    }
}

void BoosterBuyDialog::onClose() {
    BalanceWatchers::remove(this);
    LayoutDialog::onClose();
}

void BoosterBuyDialog::updateGold() {
    setNumber(mGold, "%d", GameData::getInstance()->getTotalGold());
}

void BoosterBuyDialog::buy() {
    if (GameData::getInstance()->buyBooster(mType, ShopTables::BOOSTER_PACK_SIZE, getPrice())) {
        // Comes before close, while this dialog is still registered, so its own balance is
        // rewritten too.
        BalanceWatchers::notifyChanged();
        if (mBoughtCallback) {
            // The copy stays valid if the callback replaces mBoughtCallback while it runs.
            const BoughtCallback callback = mBoughtCallback;
            callback(mType, ShopTables::BOOSTER_PACK_SIZE);
        }
        close(nullptr);
        return;
    }
    // Short of coins: the shop on top, once, however often "Buy" is tapped meanwhile.
    if (GetCoinDialog::_instance && GetCoinDialog::_instance->isShown()) {
        return;
    }
    GetCoinDialog* shop = GetCoinDialog::create(true);
    // The shop goes on this dialog's parent, beside it, so closing one does not depend on the
    // other being its child.
    if (shop && getParent()) {
        shop->show(getParent(), DIALOG_Z_ORDER, nullptr, false);
    }
}
