// LayoutDialog: a Popup built from one layout file, the shape of every dialog around a
// level (open level, target banner, win, lose, out of moves, pause, booster explanation,
// settings).
//
// A subclass loads its file with initWithLayout, finds its nodes by name, fills them and
// wires the buttons that concern only itself; buttons whose action belongs to the screen
// below (next level, replay, back to the map, continue) call actions that screen installs.
//
// Decisions a reader must know:
// - A node the dialog needs and its layout lacks gives one warning naming the file and the
//   node; the dialog goes on without it. Whatever is missing, the dialog opens and can be
//   closed: the back key closes every modal dialog.
// - A button acts once. It plays the click sound and acts only while the dialog is shown;
//   from the moment a close begins (a button, the back key, a reward) every button of the
//   dialog is deaf, so a second press during the slide-out, or a press together with the
//   back key, never does a second thing. A press during the slide-in acts at once.
// - The embedded animations "FileNode_1" and "FileNode_2" are restarted from frame 0,
//   looping, by the subclasses that have them.
// - The dialog is named by its layout's stem ("GameWinDlg"), so tools can list it.
//
// Ownership: the layout is the dialog's child; node pointers of subclasses point into it
// and are null for nodes the layout lacks. Actions are kept by value.
//
// Usage (in a subclass's init):
//   if (!initWithLayout(LAYOUT_FILE, true, true, Color4B(0, 0, 0, 180))) return false;
//   mCloseButton = findButton("btn_close", [this] { close(nullptr); });
//   setText(findChild<TextLabel>("lbl_level"), "level %d", level->mLevelId);
#pragma once

#include "app/Popup.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "level/CandyAndTargetID.h"
#include "play/LayoutChild.h"

#include <string>
#include <utility>
#include <vector>

class CheckBox;
class TargetNode;

class LayoutDialog : public Popup {
public:
    // The mask most dialogs dim the screen with.
    static constexpr unsigned char MASK_ALPHA = 180;

    // One entry of a target row: the kind, the count shown, and whether it failed.
    struct TargetShown {
        CandyAndTargetID id = PIECE_NONE;
        int count = 0;
        bool failed = false;
    };

    // The layout's root, or null before initWithLayout.
    Node* getLayout() const { return mLayout; }
    const std::string& getLayoutFile() const { return mLayoutFile; }

    // Makes `button` play the click sound and run `action` when clicked while the dialog is
    // shown (see above). A null button is ignored; an empty action only clicks.
    void setButtonAction(Button* button, Callback action);

    LayoutDialog() = default;

protected:
    ~LayoutDialog() override = default;

    // The create pattern for an init of another name (initWithLevel, ...): allocate, run
    // `initFn(args...)`, autorelease; null when the init fails.
    template <class T, class... Params, class... Args>
    static T* createWith(bool (T::*initFn)(Params...), Args&&... args) {
        T* dialog = new T();
        if (!(dialog->*initFn)(std::forward<Args>(args)...)) {
            dialog->release();
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }

    // Popup::initWithMask, then the layout `file` as a child: fitted to the screen's shape
    // (ScaledLayer::addRootChild) or, with `fitted` false, as it is.
    bool initWithLayout(const std::string& file, bool fitted, bool maskVisible,
                        const Color4B& maskColor);

    // The node `name` of the layout as a T; null, with one warning, when it is missing or
    // of another kind.
    template <class T>
    T* findChild(const char* name) const {
        return LayoutChild::find<T>(mLayout, mLayoutFile, name);
    }
    // The same for a node the layout may leave out: null without a word.
    template <class T>
    T* findOptionalChild(const char* name) const {
        return dynamic_cast<T*>(Node::findByName(mLayout, name));
    }
    // findChild<Button> wired with setButtonAction.
    Button* findButton(const char* name, Callback action);

    // Restarts the optional embedded layout `name` from frame 0, looping.
    void restartEmbeddedTimeline(const char* name);

    // Fills the target row "TargetNodeBox": target k of n (k from 1) becomes a TargetNode
    // at x = (k - 1 - (n - 1) / 2) * 80 and the y of placeholder "Target<k>"; every
    // placeholder is hidden. At most four targets are shown. Returns the nodes made.
    std::vector<TargetNode*> fillTargetRow(const std::vector<TargetShown>& targets);

    // The check boxes "chk_music" and "chk_effect": selected while that sound is off, and a
    // click switches it (saved at once) after the click sound.
    void wireSoundSwitches();

    // Sets a label's text with a "%d" format; a null label is skipped.
    static void setNumber(TextLabel* label, const char* format, int value);

    static void playClickSound();
    // Runs a copy of `action` (so the action may replace itself); an empty one is skipped.
    static void runCallback(const Callback& action);

    Node* mLayout = nullptr;
    std::string mLayoutFile;

private:
    void wireSoundSwitch(CheckBox* box, bool (*isOn)(), void (*toggle)());
};
