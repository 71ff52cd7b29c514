/*
 * Keeps a constant table that pairs a dialog's name and accepted argument words with a function
 * that builds and shows it. The order of use is find for the row, findArgument to turn a typed
 * word into an accepted one, then the row's open function, which returns the dialog or null. The
 * rows hold plain function pointers, so their lambdas capture nothing and work from the parent and
 * the argument alone.
 */
#include "script/DialogCatalogue.h"

#include "app/Popup.h"
#include "level/BoosterType.h"
#include "meta/BoosterBuyDialog.h"
#include "meta/BoosterExplainDialog.h"
#include "meta/DailyBonusDialog.h"
#include "meta/GetCoinDialog.h"
#include "meta/RateDialog.h"
#include "meta/RewardedDialog.h"
#include "script/LevelDialogSamples.h"

namespace {

// The level map shows its free video reward below the other dialogs.
constexpr int GIFT_Z_ORDER = 16;

// A null dialog is returned as it came, so a row can hand over the result of create unchecked.
Popup* showOver(Node* parent, Popup* dialog, int zOrder = Popup::DIALOG_Z_ORDER) {
    if (dialog) {
        dialog->show(parent, zOrder, nullptr, false);
    }
    return dialog;
}

// The search runs from the top, so a name must appear once: a second row with the same name would
// never be found.
const DialogOpener szOpeners[] = {
    // The map's coin bar opens the shop without its own balance; the others with it.
    {"CoinShop", "",
     [](Node* parent, const std::string&) {
         return showOver(parent, GetCoinDialog::create(true));
     }},
    {"BoosterBuyDlg", "hammer|line|bomb|colour",
     [](Node* parent, const std::string& argument) {
         BoosterBuyDialog* dialog = BoosterBuyDialog::create();
         if (dialog) {
             // The row does not check the argument again, so it must already be one of the row's
             // words.
             dialog->initWithType(findBoosterByName(argument));
         }
         return showOver(parent, dialog);
     }},
    {"DailyBonusDlg", "",
     [](Node* parent, const std::string&) { return showOver(parent, DailyBonusDialog::create()); }},
    {"RewardedDlg", "",
     [](Node* parent, const std::string&) {
         return showOver(parent, RewardedDialog::create(), GIFT_Z_ORDER);
     }},
    {"RateDlg", "",
     [](Node* parent, const std::string&) { return showOver(parent, RateDialog::create()); }},
    // The dialogs around a level show an attempt: the level's own over a level, else a
    // sample one (LevelDialogSamples).
    {"OpenLevelDlg", "", LevelDialogSamples::openLevel},
    {"LevelTaskDlg", "", LevelDialogSamples::levelTask},
    {"GameWinDlg", "", LevelDialogSamples::gameWin},
    {"GameLoseDlg", "", LevelDialogSamples::gameLose},
    {"OutOfMoveDlg", "", LevelDialogSamples::outOfMoves},
    {"PauseDlg", "", LevelDialogSamples::pause},
    // The booster bar shows it over the play scene for the booster armed.
    {"BoosterExplainDlg", "hammer|line|bomb|colour",
     [](Node* parent, const std::string& argument) {
         BoosterExplainDialog* dialog = BoosterExplainDialog::create();
         if (dialog) {
             dialog->initWithType(static_cast<BoosterType>(findBoosterByName(argument)));
         }
         return showOver(parent, dialog);
     }},
    {"SettingDlg", "", LevelDialogSamples::settings},
};

} // namespace

std::vector<std::string> DialogOpener::argumentWords() const {
    std::vector<std::string> words;
    std::string word;
    for (const char* c = arguments; *c; ++c) {
        if (*c == '|') {
            words.push_back(word);
            word.clear();
        } else {
            word += *c;
        }
    }
    // The last word has no bar after it, so it is added here. An empty list of arguments adds
    // nothing and gives no words.
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

bool DialogOpener::findArgument(const std::string& word, std::string& argument) const {
    const std::vector<std::string> words = argumentWords();
    // A row without words clears the argument even when the answer is false. A row with words
    // leaves it untouched when nothing matches.
    if (words.empty()) {
        argument.clear();
        return word.empty();
    }
    if (word.empty()) {
        argument = words.front();
        return true;
    }
    for (const std::string& known : words) {
        if (known == word) {
            argument = word;
            return true;
        }
    }
    return false;
}

const DialogOpener* DialogCatalogue::find(const std::string& name) {
    for (const DialogOpener& opener : szOpeners) {
        if (name == opener.name) {
            // The pointer leads into the constant table, so it stays valid while the program runs
            // and must not be deleted.
            return &opener;
        }
    }
    return nullptr;
}

std::string DialogCatalogue::names() {
    std::string out;
    for (const DialogOpener& opener : szOpeners) {
        out += (out.empty() ? "" : ", ") + std::string(opener.name);
    }
    return out;
}
