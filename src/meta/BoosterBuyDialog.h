// BoosterBuyDialog: buying a pack of three of one in-level booster with coins.
//
// It shows the booster's picture and what it does, the price of a pack and the balance.
// "Buy" with enough coins takes the price and adds the three boosters in one write (a kill
// never takes the coins alone), tells whoever opened it (the booster bar shows the new
// stock) and closes; with too few coins it opens the coin shop on top, and the balance
// shown follows whatever the shop adds. The balance never goes below zero.
//
// Ownership: the parent owns a shown dialog. _instance is the dialog alive now (the
// newest), set by init and cleared by the destructor.
//
// Bad input: a type outside 1..4 keeps the hammer, with a warning.
//
// Usage:
//   BoosterBuyDialog* buy = BoosterBuyDialog::create();
//   buy->initWithType(BOOSTER_BOMB);
//   buy->setBoughtCallback([bar](int type, int count) { bar->addStock(type, count); });
//   buy->setCloseCallback([bar] { bar->setEnabled(true); }); // after a buy or a close
//   buy->show(scene, Popup::DIALOG_Z_ORDER, nullptr, false);
#pragma once

#include "level/BoosterType.h"
#include "meta/LayoutDialog.h"

#include <functional>
#include <utility>

class Sprite;
class TextLabel;

class BoosterBuyDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT = "dialog/BoosterBuyDlg.csb";

    using BoughtCallback = std::function<void(int type, int count)>;

    static BoosterBuyDialog* _instance;

    // A dialog for the hammer; initWithType chooses another booster.
    static BoosterBuyDialog* create();
    bool init() override;
    // Shows booster `type` (BoosterType) and its price.
    bool initWithType(int type);

    void show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed) override;
    void onClose() override;

    // Called after a purchase with the type and the number of boosters added.
    void setBoughtCallback(BoughtCallback callback) { mBoughtCallback = std::move(callback); }
    // Rewrites the balance shown.
    void updateGold();

    int getType() const { return mType; }
    int getPrice() const;

    BoosterBuyDialog() = default;

protected:
    ~BoosterBuyDialog() override;

private:
    void buy();

    int mType = BOOSTER_HAMMER;
    BoughtCallback mBoughtCallback;
    Sprite* mPicture = nullptr;
    TextLabel* mExplain = nullptr;
    TextLabel* mPrice = nullptr;
    TextLabel* mGold = nullptr;
};
