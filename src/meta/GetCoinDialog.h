// GetCoinDialog: the coin shop.
//
// When the Java side can sell (GGBridge::useIap) the shop lists the five coin packs of the
// store ("dialog/CoinShop.csb") and, when a rewarded video is ready and the video offer
// was not used in the last 15 minutes, a video pack of 90 coins. Otherwise it shows the
// two advert offers ("dialog/CoinShopAds.csb"): 15 coins for an interstitial advert and
// 90 for a rewarded video, each back 15 minutes after its last use, with the time left
// counted down on its button.
//
// Decisions a reader must know:
// - Purchases go through the bridge, which records the request, credits the store's
//   answer once (coins added with the request taken off, in one write) and then tells the
//   open shop (onPayFinish), which closes. So the shop never adds a pack's coins itself.
// - The shop takes the store's answers and its video rewards only while it is shown: it
//   sets the bridge's pay receiver and the reward receiver of code 1 when shown and clears
//   them when closed. A video reward credits 90 coins only for a video the shop asked for,
//   once; a second callback for the same video, or one nobody asked for, is dropped with a
//   warning.
// - An advert offer's use is written with its coins in one write (the interstitial), or
//   when the video is asked for (the video's coins come with its callback).
// - The shop slides in from the left (0.8 s, elastic) and leaves to the right.
//
// Ownership: the parent owns a shown shop. _instance is the shop alive now (the newest),
// set by init and cleared by the destructor.
//
// Usage:
//   GetCoinDialog* shop = GetCoinDialog::create(true);
//   shop->show(scene, Popup::DIALOG_Z_ORDER, nullptr, false);
#pragma once

#include "meta/LayoutDialog.h"
#include "meta/ShopTables.h"

#include <cstdint>

class Button;
class TextLabel;

class GetCoinDialog : public LayoutDialog {
public:
    static constexpr const char* PURCHASE_LAYOUT = "dialog/CoinShop.csb";
    static constexpr const char* ADVERT_LAYOUT = "dialog/CoinShopAds.csb";

    static GetCoinDialog* _instance;

    // showBalance: whether the coin pill is shown (hidden when the map's coin bar opened
    // the shop, since the map shows the balance itself).
    static GetCoinDialog* create(bool showBalance);
    bool init(bool showBalance);

    void show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed) override;
    void onClose() override;

    // The store's answer for pack `entry` was credited: the shop marks the player as a
    // buyer, refreshes the balances and closes.
    void onPayFinish(int entry);
    // A rewarded video the shop asked for has ended with its reward: 90 coins.
    void onRewardedVideoFinish();
    // Every balance on screen is rewritten (BalanceWatchers).
    void updateGold();
    // Rewrites the advert offers' labels and buttons; runs every second while open.
    void updateAdOffers();

    bool isPurchaseLayout() const { return mPurchaseLayout; }
    // Whether a video asked for by the shop is awaited.
    bool isVideoRequested() const { return mVideoRequested; }

    GetCoinDialog() = default;

protected:
    ~GetCoinDialog() override;

private:
    void buildPurchaseLayout();
    void buildAdvertLayout();
    void pressAdOffer(int offer);
    void pressVideoPack();
    void stopListening();
    void refreshGoldLabel();

    bool mShowBalance = false;
    bool mPurchaseLayout = false;
    bool mVideoRequested = false;
    TextLabel* mGoldLabel = nullptr;
    // The advert offers' buttons and their state labels, by offer.
    Button* mOfferButtons[ShopTables::AD_OFFER_COUNT] = {};
    TextLabel* mOfferLabels[ShopTables::AD_OFFER_COUNT] = {};
    // When each advert offer was last used (0: never), copied from the store.
    int64_t mOfferUsed[ShopTables::AD_OFFER_COUNT] = {};
};
