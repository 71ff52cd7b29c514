/*
 * Runs the coin shop in one of two forms, chosen once in init: packs sold for money, or adverts
 * that pay coins. Purchases and rewarded videos are only requested by a press, and their answers
 * return through receivers that show registers and stopListening clears; an interstitial pays at
 * once. Balance changes end in updateGold, which also tells the other balance displays. In the
 * advert form a one-second timer redraws the offers from mOfferUsed, a copy of the store's use
 * times that a press reads again.
 */
#include "meta/GetCoinDialog.h"

#include "bridge/CoinPack.h"
#include "bridge/GGBridge.h"
#include "bridge/StatsEvent.h"
#include "engine/core/Log.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "meta/BalanceWatchers.h"
#include "meta/GameData.h"
#include "play/SoundManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const char* const TAG = "shop";
const char* const OFFER_TIMER = "adOffers";
constexpr float OFFER_TICK = 1.0f;

// Rows count from 1 while packs and offers count from 0, so callers pass index + 1: offer 0 sits
// in "pack1".
std::string rowName(int n) {
    return "pack" + std::to_string(n);
}

// "+30%" for the 5200-coin pack: how many more coins than the cheapest pack's rate.
std::string bonusText(const CoinPack& pack) {
    // The added cent rounds a price such as 19.99 up to 20.00, and 200 coins per dollar is the
    // base rate. At that price the base is 4000 coins, so 5200 coins give 5200 / 4000 - 1, or
    // +30%.
    const float bonus =
        (static_cast<float>(pack.coins) / ((pack.price + 0.01f) * 200.0f) - 1.0f) * 100.0f;
    char text[32];
    std::snprintf(text, sizeof text, "+%.0f%%", static_cast<double>(bonus));
    return text;
}

std::string priceText(const CoinPack& pack) {
    char text[32];
    std::snprintf(text, sizeof text, "US$ %.2f", static_cast<double>(pack.price));
    return text;
}

} // namespace

GetCoinDialog* GetCoinDialog::_instance = nullptr;

GetCoinDialog* GetCoinDialog::create(bool showBalance) {
    return createAutoreleased<GetCoinDialog>(showBalance);
}

bool GetCoinDialog::init(bool showBalance) {
    if (!initWithMask(false, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    // A newer shop simply takes the pointer over, which is why the destructor clears it only when
    // it still points to itself.
    _instance = this;
    slideSideways();
    mShowBalance = showBalance;
    // The bridge's flag is copied so that the layout loaded and the builder run below agree, even
    // if the flag changes while the shop is open.
    mPurchaseLayout = GGBridge::useIap;
    loadLayoutFile(mPurchaseLayout ? PURCHASE_LAYOUT : ADVERT_LAYOUT);
    playLayoutTimeline();
    restartEmbeddedTimeline("FileNode_2");
    wireButton("btn_close", [this] { close(nullptr); });
    if (mPurchaseLayout) {
        buildPurchaseLayout();
    } else {
        buildAdvertLayout();
    }
    if (Node* balance = child<Node>("nodeTotalGold")) {
        balance->setVisible(showBalance);
    }
    // The label must be looked up before the refresh, which writes through mGoldLabel; if the
    // layout lacks it, setNumber skips the null.
    mGoldLabel = child<TextLabel>("lbl_totalGold");
    refreshGoldLabel();
    GGBridge::sendStatsLogEvent(StatsEvent::ENTER_SHOP, StatsEvent::NO_LABEL);
    return true;
}

// Listening is stopped here as well as in onClose, because the registered callbacks capture this
// and a shop may be destroyed without having been closed.
GetCoinDialog::~GetCoinDialog() {
    stopListening();
    if (_instance == this) {
        _instance = nullptr;
    }
}

void GetCoinDialog::buildPurchaseLayout() {
    Node* coins = child<Node>("coins");
    for (int n = 1; n <= CoinPack::COUNT; ++n) {
        const int entry = n - 1;
        const CoinPack& pack = CoinPack::get(entry);
        const std::string name = rowName(n);
        Node* row = child<Node>(coins, name.c_str());
        if (!row) {
            continue;
        }
        setNumber(child<TextLabel>(row, "lbl_count"), "%d", pack.coins);
        // Only the packs that give more than the cheapest one's rate carry a flag.
        if (Node* flag = Node::findByName(row, "img_flag")) {
            if (auto* bonus = child<TextLabel>(flag, "lbl")) {
                bonus->setString(bonusText(pack));
            }
        }
        // Every row names its button "button", so the row is passed as the parent to search. The
        // callback captures the index and looks the pack up again when pressed.
        Button* button = wireButton(
            "button",
            [entry] {
                const char* product = CoinPack::get(entry).productId;
                GGBridge::buyProduct(product);
                GGBridge::sendStatsLogEvent(StatsEvent::CLICK_IAP_SHOP_TYPE, product);
            },
            row);
        if (auto* price = child<TextLabel>(button, "lbl")) {
            price->setString(priceText(pack));
        }
    }
    Node* video = child<Node>(coins, "pack_video");
    if (!video) {
        return;
    }
    // Despite the getter's name, the value is the time of the last use, with 0 for never: the
    // cool-down is measured from it up to now.
    const int64_t used =
        GameData::getInstance()->getAdsNextAvailableTime(ShopTables::AD_OFFER_VIDEO);
    const bool rested =
        used == 0 || GameData::getInstance()->now() - used >= ShopTables::AD_OFFER_COOLDOWN;
    // Readiness and rest are tested once, while the shop is built; no timer runs in this form to
    // test them again.
    video->setVisible(GGBridge::hasRewardVideoAds() && rested);
    setNumber(child<TextLabel>(video, "lbl_count"), "%d", ShopTables::VIDEO_PACK_COINS);
    wireButton(
        "button", [this] { pressVideoPack(); }, video);
}

void GetCoinDialog::buildAdvertLayout() {
    Node* coins = child<Node>("coins");
    for (int offer = 0; offer < ShopTables::AD_OFFER_COUNT; ++offer) {
        // The use time is copied even when the row is missing; the button and label slots then
        // stay null and updateAdOffers skips them.
        mOfferUsed[offer] = GameData::getInstance()->getAdsNextAvailableTime(offer);
        const std::string name = rowName(offer + 1);
        Node* row = child<Node>(coins, name.c_str());
        if (!row) {
            continue;
        }
        setNumber(child<TextLabel>(row, "lbl_count"), "%d", ShopTables::getAdOfferCoins(offer));
        mOfferButtons[offer] = wireButton(
            "button", [this, offer] { pressAdOffer(offer); }, row);
        if (mOfferButtons[offer]) {
            mOfferButtons[offer]->setTag(offer + 1);
            mOfferLabels[offer] = child<TextLabel>(mOfferButtons[offer], "lbl");
        }
    }
    // The first update is made directly, as the timer's first tick comes only after a second and
    // the rows would show the layout's own texts until then.
    updateAdOffers();
    schedule([this](float) { updateAdOffers(); }, OFFER_TICK, OFFER_TIMER);
}

// Each offer is either cooling down, with a disabled button and a countdown, or rested, when the
// bridge decides whether an advert can be had. Availability is asked anew on each call, so a
// button comes alive within a second of its advert being ready.
void GetCoinDialog::updateAdOffers() {
    const int64_t now = GameData::getInstance()->now();
    for (int offer = 0; offer < ShopTables::AD_OFFER_COUNT; ++offer) {
        Button* button = mOfferButtons[offer];
        TextLabel* label = mOfferLabels[offer];
        // Times are in seconds. With a 900 s cool-down, a use at 1000 and now at 1250, 650 s are
        // left and the label reads "10:50".
        const int64_t left =
            mOfferUsed[offer] == 0 ? 0 : mOfferUsed[offer] + ShopTables::AD_OFFER_COOLDOWN - now;
        std::string text;
        bool enabled = false;
        if (left > 0) {
            // A clock set back is mended in the store when the use is read; the copy here
            // never waits longer than one cool-down either.
            const int64_t wait = std::min(left, ShopTables::AD_OFFER_COOLDOWN);
            // A clock set back to 500 in that example would leave 1400 s, which the limit above
            // shows as "15:00".
            char timer[16];
            std::snprintf(timer, sizeof timer, "%02d:%02d", static_cast<int>(wait / 60),
                          static_cast<int>(wait % 60));
            text = timer;
        } else if (offer == ShopTables::AD_OFFER_INTERSTITIAL) {
            enabled = GGBridge::hasInterstitialAd();
            text = enabled ? "Free Get" : "No Ads";
        } else {
            enabled = GGBridge::hasRewardVideoAds();
            text = enabled ? "Get" : "No Ads";
        }
        if (button) {
            button->setEnabled(enabled);
        }
        if (label) {
            label->setString(text);
        }
    }
}

// Handles a press on either advert offer. An interstitial is shown and its coins are credited
// here; a video only has its use recorded, and its coins wait for onRewardedVideoFinish.
void GetCoinDialog::pressAdOffer(int offer) {
    char label[16];
    std::snprintf(label, sizeof label, StatsEvent::SHOP_BUTTON_FORMAT, offer);
    GGBridge::sendStatsLogEvent(StatsEvent::CLICK_SHOP_TYPE, label);
    if (mOfferButtons[offer]) {
        mOfferButtons[offer]->setEnabled(false);
    }
    GameData* data = GameData::getInstance();
    if (offer == ShopTables::AD_OFFER_INTERSTITIAL && GGBridge::hasInterstitialAd()) {
        GGBridge::delayShowInterstitialAd(0.0f, 0);
        data->useAdOffer(offer, ShopTables::getAdOfferCoins(offer));
        SoundManager::playEffectSound(SoundManager::SOUND_GOLD_ADD);
        // The time is read back from the store after the use is written, so the countdown runs
        // from the value that a reopened shop will read.
        mOfferUsed[offer] = data->getAdsNextAvailableTime(offer);
        updateGold();
    } else {
        data->setAdsClickTime(offer);
        mOfferUsed[offer] = data->getAdsNextAvailableTime(offer);
        if (offer == ShopTables::AD_OFFER_VIDEO && GGBridge::hasRewardVideoAds()) {
            // The flag is raised before the video is asked for, since onRewardedVideoFinish drops
            // a reward that arrives while it is down.
            mVideoRequested = true;
            GGBridge::showRewardVideoAds(GGBridge::REWARD_SHOP_COINS);
        }
    }
    // Redraws at once, so the countdown replaces the old label without waiting for the next tick;
    // this also sets the final state of the button disabled above.
    updateAdOffers();
}

// The purchase form's way to the same video reward. The button is disabled before the request, so
// further taps cannot ask for another video.
void GetCoinDialog::pressVideoPack() {
    Node* video = child<Node>(child<Node>("coins"), "pack_video");
    if (auto* button = child<Button>(video, "button")) {
        button->setEnabled(false);
    }
    mVideoRequested = true;
    GGBridge::showRewardVideoAds(GGBridge::REWARD_SHOP_COINS);
}

void GetCoinDialog::show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed) {
    LayoutDialog::show(parent, zOrder, action, delayed);
    // A shop that did not get shown must not take the bridge's answers, so nothing is registered
    // for it.
    if (!isShown()) {
        return;
    }
    GGBridge::setPayReceiver(this, [this](int entry) { onPayFinish(entry); });
    GGBridge::setRewardReceiver(GGBridge::REWARD_SHOP_COINS, this,
                                [this] { onRewardedVideoFinish(); });
    BalanceWatchers::add(this, [this] { refreshGoldLabel(); });
}

// Each registration is removed by the same this it was made with. It can run twice, from onClose
// and then the destructor, or for a shop that never registered.
void GetCoinDialog::stopListening() {
    GGBridge::clearPayReceiver(this);
    GGBridge::clearRewardReceiver(GGBridge::REWARD_SHOP_COINS, this);
    BalanceWatchers::remove(this);
}

// The timer goes with the receivers, so offers are not redrawn during the slide-out. In the
// purchase form no such timer was started.
void GetCoinDialog::onClose() {
    stopListening();
    unschedule(OFFER_TIMER);
    LayoutDialog::onClose();
}

void GetCoinDialog::onPayFinish(int entry) {
    // The index comes from outside and is used for CoinPack::get below, so one out of range ends
    // here, before the player is marked as a buyer.
    if (entry < 0 || entry >= CoinPack::COUNT) {
        return;
    }
    GameData::getInstance()->setUserIabed();
    updateGold();
    close(nullptr);
    GGBridge::sendStatsLogEvent(StatsEvent::IAB_SUCC_TYPE, CoinPack::get(entry).productId);
}

void GetCoinDialog::onRewardedVideoFinish() {
    if (!mVideoRequested) {
        LOG_WARNING(TAG, "a video reward for the coin shop came without a video asked for; "
                         "dropped");
        return;
    }
    // Lowered before the credit, so each request pays at most once.
    mVideoRequested = false;
    GameData::getInstance()->addTotalGold(ShopTables::getAdOfferCoins(ShopTables::AD_OFFER_VIDEO));
    SoundManager::playEffectSound(SoundManager::SOUND_GOLD_ADD);
    updateGold();
    GGBridge::sendStatsLogEvent(StatsEvent::VIDEO_FINISH_TYPE, StatsEvent::NO_LABEL);
}

void GetCoinDialog::refreshGoldLabel() {
    setNumber(mGoldLabel, "%d", GameData::getInstance()->getTotalGold());
}

// The shop's own label is written directly, which keeps it right even while the shop is not
// registered as a watcher; a shown shop may get it written twice, with the same number.
void GetCoinDialog::updateGold() {
    refreshGoldLabel();
    BalanceWatchers::notifyChanged();
}
