// Popup: the base of every modal dialog of the game.
//
// A dialog is a full-screen layer that slides in from above (0.8 s, elastic) when shown
// and back up (0.25 s) when closed, over a dim mask that stays on the screen while it
// moves. While it is in the running scene it claims every touch that nothing on it takes
// (its buttons hear first, being drawn above it), so nothing below an open dialog reacts,
// and it consumes every key: the back key (Escape) and Backspace close it, and no screen
// below ever sees a key while a dialog is open. The game shows dialogs with
// `show(scene, 23, nullptr, false)`, above everything else.
//
// Decisions a reader must know:
// - The callbacks say what happened: the show callback once the slide-in has ended, the
//   close callback once the dialog has left its parent, and the back-key callback after
//   the close callback when the back key started the close (a button's close does not
//   call it). Subclasses change the slides through getDefaultShowAction,
//   getDefaultCloseAction and onBeforeShow, or override show or onKeyReleased.
// - A close is final until the next show: a second close (the back key pressed again
//   while the dialog slides out) is ignored, and a close stops a slide-in still running,
//   so the show callback never comes after the dialog started to close.
// - A dialog is known by its layout file: loadLayout builds the file's tree as the
//   dialog's content and remembers its stem ("dialog/GameWinDlg.csb" gives "GameWinDlg"),
//   which is how tools and the script driver name the dialogs on screen. A dialog built
//   otherwise names itself with setLayoutName.
// - The slides carry SHOW_ACTION_TAG and CLOSE_ACTION_TAG: isSliding() reads them, so a
//   subclass that runs a slide of its own tags it the same way.
//
// Ownership: the parent owns a shown dialog; the dialog owns its mask and its listeners.
// The dialog keeps itself alive until its close callbacks have returned, so a callback
// may drop the last other reference. Callbacks are kept by value.
//
// Bad input: show with a null parent, or while the dialog is already shown, does nothing
// but warn; close while it is not shown does nothing.
//
// Usage:
//   Popup* dialog = Popup::create(true, Color4B(0, 0, 0, 180));
//   Node* root = dialog->loadLayout("dialog/PauseDlg.csb");
//   dialog->setCloseCallback([] { GamePlayScene::getInstance()->resumeGame(); });
//   dialog->show(scene, 23, nullptr, false);
#pragma once

#include "engine/action/Action.h"
#include "engine/core/Color.h"
#include "engine/core/RefCounted.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>
#include <utility>

class Popup : public Layer {
public:
    using Callback = std::function<void()>;

    // The z-order every dialog of the game is shown with.
    static constexpr int DIALOG_Z_ORDER = 23;
    // Tag of the slide-in, so a close can stop it.
    static constexpr int SHOW_ACTION_TAG = 0x50505;
    // Tag of the slide-out.
    static constexpr int CLOSE_ACTION_TAG = 0x50506;

    // A dialog with a mask of `maskColor`, shown or hidden by `maskVisible`.
    static Popup* create(bool maskVisible, const Color4B& maskColor);

    // The layer's own init, then the mask: a colour layer of `color`, at half the window
    // size and scaled by 4 so that it covers the screen wherever the dialog slides.
    bool initWithMask(bool visible, const Color4B& color);

    // Puts the dialog above the screen (onBeforeShow), adds it to `parent` with `zOrder`
    // and runs `action` (null: getDefaultShowAction(), and when that is null too an
    // instant show), then onShow(). `delayed` waits 1 s first.
    virtual void show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed);
    // Runs `action` (null: getDefaultCloseAction(), and when that is null too an instant
    // hide), then removes the dialog from its parent with cleanup, onClose(), and the
    // back-key callback when the back key started this close.
    virtual void close(FiniteTimeAction* action);
    // Call the show and close callbacks.
    virtual void onShow();
    virtual void onClose();
    // Before the dialog is added: moves it to (0, window height), just above the screen.
    virtual void onBeforeShow();
    // Moves down by the window height in 0.8 s with an elastic ease of period 0.5.
    virtual FiniteTimeAction* getDefaultShowAction();
    // Moves up by the window height in 0.25 s, easing in at rate 0.3.
    virtual FiniteTimeAction* getDefaultCloseAction();

    void setShowCallback(Callback callback) { mShowCallback = std::move(callback); }
    void setCloseCallback(Callback callback) { mCloseCallback = std::move(callback); }
    void setBackKeyCallback(Callback callback) { mBackKeyCallback = std::move(callback); }

    // Builds the layout `file` (LayoutLoader::load: never null; a missing or broken file
    // gives an empty node after one warning), adds it as a child and names the dialog by
    // the file's stem. Returns the layout's root.
    Node* loadLayout(const std::string& file);
    // The stem of the file loadLayout built ("GameWinDlg"), or what setLayoutName gave;
    // empty for a dialog that has neither.
    const std::string& getLayoutName() const { return mLayoutName; }
    void setLayoutName(const std::string& name) { mLayoutName = name; }
    // The stem of a layout path: no folders, no extension.
    static std::string layoutStem(const std::string& file);

    ColorLayer* getMask() const { return mMask; }
    bool isClosedByBackKey() const { return mClosedByBackKey; }
    // From show until the close begins.
    bool isShown() const { return getParent() && !mClosing; }
    // While the slide-in (with its delay) or the slide-out runs.
    bool isSliding() const;

    // Entering the running scene starts listening to touches and keys; leaving it stops.
    void onEnter() override;
    void onExit() override;

    Popup() = default;

protected:
    ~Popup() override = default;

    // Claims every touch that reaches the dialog.
    virtual bool onTouchBegan(Touch* touch, InputEvent* event);
    // The back key and Backspace close the dialog; every key event is consumed.
    virtual void onKeyReleased(int keyCode, InputEvent* event);

    ColorLayer* mMask = nullptr; // a child; null until initWithMask
    Callback mShowCallback;
    Callback mCloseCallback;
    bool mClosedByBackKey = false;
    Callback mBackKeyCallback;

private:
    void finishClose();

    RefPtr<TouchListener> mTouchListener;
    RefPtr<KeyListener> mKeyListener;
    bool mClosing = false;
    std::string mLayoutName;
};
