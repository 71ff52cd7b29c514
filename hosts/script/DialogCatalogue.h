// DialogCatalogue: every dialog that `tavrona --dialog NAME` and the script driver's
// `open NAME` can show, by its layout name, and how the game would open it.
//
// Until the level map and the play scene exist, the dialogs they open are shown this way
// on a plain scene (DialogPreviewScene), so each can be seen and tried with the mouse and
// driven by scripts. A row names the dialog, the words its argument may be (the first one
// is taken when none is given) and the function that shows it over a parent node, as the
// screen that owns it would: with its z-order and, where the game gives one, a sample of
// what that screen passes in. Add a row to make another dialog openable.
//
// Bad input: find() gives null for an unknown name, findArgument false for a word the row
// does not take; the callers turn those into their own errors.
#pragma once

#include <string>
#include <vector>

class Node;
class Popup;

struct DialogOpener {
    // The layout name, as `dump` lists open dialogs ("CoinShop").
    const char* name;
    // The words the argument may be, "|" between them ("hammer|line|bomb|colour"); ""
    // for a dialog without one.
    const char* arguments;
    // Shows the dialog over `parent` with `argument` (one of the words, or "" for none)
    // and returns it.
    Popup* (*open)(Node* parent, const std::string& argument);

    bool takesArgument() const { return *arguments != '\0'; }
    // The words of `arguments`.
    std::vector<std::string> argumentWords() const;
    // `word` when the row takes it, the first word when `word` is empty; false for
    // another word, or for any word when the row takes none.
    bool findArgument(const std::string& word, std::string& argument) const;
};

class DialogCatalogue {
public:
    // The row of `name`, or null.
    static const DialogOpener* find(const std::string& name);
    // Every name, ", " between them, for messages.
    static std::string names();

    DialogCatalogue() = delete;
};
