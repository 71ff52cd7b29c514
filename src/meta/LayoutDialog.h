// LayoutDialog: a Popup built from one layout file, the base of the dialogs around a level
// and of the shop and reward dialogs.
//
// It loads the layout, fits it to the screen's shape (pro::ScaledLayer::addRootChild),
// names the dialog by the file's stem ("dialog/GameWinDlg.csb" is "GameWinDlg", the name
// the script driver lists) and looks the layout's nodes up for its subclass. A node the
// layout lacks is skipped, as everywhere in the game, with one warning naming the file
// and the node, so the dialog still opens and still closes (the back key closes every
// modal dialog).
//
// Decisions a reader must know:
// - Buttons act only while the dialog is shown: once a close has begun (a button, the back
//   key, a reward), a second tap (the dialog is still sliding out, still under the finger)
//   does nothing, so a quick double tap never pays, collects or leads on twice. A tap
//   during the slide-in acts at once.
// - Every dialog button plays the click sound before it acts (wireButton).
// - Buttons whose action belongs to the screen below (next level, replay, back to the
//   map, continue) run actions that screen installs (set...Action in the subclasses);
//   runCallback runs one.
// - A dialog slides in from above, as every Popup, or, when its subclass asks for it
//   (slideSideways), in from the left (0.8 s, elastic) and out to the right the same way.
//
// Ownership: the layout's root is a child of the dialog; nodes found in it belong to it.
#pragma once

#include "app/Popup.h"
#include "level/CandyAndTargetID.h"
#include "play/LayoutChild.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Button;
class CheckBox;
class TargetNode;
class TextLabel;

class LayoutDialog : public Popup {
public:
    static constexpr float SIDEWAYS_DURATION = 0.8f;
    static constexpr float SIDEWAYS_ELASTIC_PERIOD = 0.5f;
    // The mask most dialogs dim the screen with: black at this alpha.
    static constexpr unsigned char MASK_ALPHA = 180;

    // One entry of a target row: the kind, the count shown, and whether it failed.
    struct TargetShown {
        CandyAndTargetID id = PIECE_NONE;
        int count = 0;
        bool failed = false;
    };

    void onBeforeShow() override;
    FiniteTimeAction* getDefaultShowAction() override;
    FiniteTimeAction* getDefaultCloseAction() override;

    // The layout's root; null before loadLayoutFile.
    Node* getLayoutRoot() const { return mRoot; }
    const std::string& getLayoutFile() const { return mFile; }

protected:
    LayoutDialog() = default;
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

    // How a layout covers the screen: fitted as a whole (undistorted, centred), or
    // stretched over the whole screen like the stage (the dialog then corrects the nodes
    // that must keep their shape).
    enum class Fit { WHOLE, STRETCHED };

    // Loads `file` (never fails: a missing file is an empty layout and a warning), adds it
    // and names the dialog after it. Returns the root.
    Node* loadLayoutFile(const std::string& file, Fit fit = Fit::WHOLE);
    // Plays the layout's own timeline from frame 0, looping.
    void playLayoutTimeline();
    // Restarts the optional embedded layout `name` ("FileNode_1") from frame 0, looping.
    void restartEmbeddedTimeline(const char* name);
    // Slides in from the left and out to the right instead of from above.
    void slideSideways() { mSideways = true; }

    // The node `name` of the layout as a T; null, with a warning, when it is missing or
    // of another kind.
    template <class T>
    T* child(const char* name) const {
        return LayoutChild::find<T>(mRoot, mFile, name);
    }
    template <class T>
    T* child(Node* parent, const char* name) const {
        return parent ? LayoutChild::find<T>(parent, mFile, name) : nullptr;
    }
    // The same for a node the layout may leave out: null without a word.
    template <class T>
    T* optionalChild(const char* name) const {
        return dynamic_cast<T*>(Node::findByName(mRoot, name));
    }

    // The button `name` under `parent` (the layout's root when null): each click plays the
    // click sound and then `action`, while the dialog is shown. Returns the button, or
    // null when the layout lacks it.
    Button* wireButton(const char* name, std::function<void()> action, Node* parent = nullptr);
    // The same, without the click sound: for buttons whose press has its own
    // (PressAnimation).
    Button* wireSilentButton(const char* name, std::function<void(Button*)> action,
                             Node* parent = nullptr);

    // Fills the target row "TargetNodeBox": target k of n (k from 1) becomes a TargetNode
    // at x = (k - 1 - (n - 1) / 2) * 80 and the y of placeholder "Target<k>"; every
    // placeholder is hidden. At most four targets are shown. Returns the nodes made.
    std::vector<TargetNode*> fillTargetRow(const std::vector<TargetShown>& targets);

    // The check boxes "chk_music" and "chk_effect": selected while that sound is off; a
    // click plays the click sound and switches it (saved at once).
    void wireSoundSwitches();

    // Shows `dialog` over this one, as its child at z-order 23, with its mask shown so
    // that this dialog lies dimmed below it (a shop opened from a dialog).
    void showOnTop(Popup* dialog);

    // Sets a label's text with a "%d" format; a null label is skipped.
    static void setNumber(TextLabel* label, const char* format, int value);
    static void playClickSound();
    // Runs a copy of `action` (so the action may replace itself); an empty one is skipped.
    static void runCallback(const std::function<void()>& action);

private:
    void wireSoundSwitch(CheckBox* box, bool (*isOn)(), void (*toggle)());

    Node* mRoot = nullptr;
    std::string mFile;
    bool mSideways = false;
};
