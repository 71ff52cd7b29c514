/*
 * Builds the pause dialog and gives its buttons and the back key one sequence: close, then run the
 * stored action.
 */
#include "meta/GamePauseDialog.h"

#include "engine/ui/Button.h"
GamePauseDialog* GamePauseDialog::create() {
    return createAutoreleased<GamePauseDialog>();
}

bool GamePauseDialog::init() {
    if (!initWithMask(true, Color4B(0, 0, 0, MASK_ALPHA))) {
        return false;
    }
    loadLayoutFile(LAYOUT_FILE);
    wireSoundSwitches();
    mCloseButton = wireClosingButton("btn_close", &mResumeAction);
    mReplayButton = wireClosingButton("btnReplay", &mReplayAction);
    mReturnButton = wireClosingButton("btnReturn", &mReturnAction);
    return true;
}

Button* GamePauseDialog::wireClosingButton(const char* name, const Callback* action) {
    // The pointer is to the member, so an action set after init() is still found at the click.
    return wireButton(name, [this, action] {
        close(nullptr);
        runCallback(*action);
    });
}

void GamePauseDialog::onKeyReleased(int keyCode, InputEvent* event) {
    // Stopped before the key check, so ignored keys go no further either.
    event->stopPropagation();
    if ((keyCode != KEY_BACK && keyCode != KEY_BACKSPACE) || !isShown()) {
        return;
    }
    playClickSound();
    mClosedByBackKey = true;
    close(nullptr);
    runCallback(mResumeAction);
}
