// SettingDialog: the settings, opened from the level map: the music and sound switches
// ("chk_music", "chk_effect": ticked while that sound is off; a click switches it and
// keeps the choice in the store, so it holds after a restart) and "btn_close".
//
// Bad input: missing nodes: see LayoutDialog.
#pragma once

#include "meta/LayoutDialog.h"

class SettingDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/SettingDlg.csb";

    static SettingDialog* create();
    bool init() override;

    Button* mCloseButton = nullptr;

    SettingDialog() = default;

protected:
    ~SettingDialog() override = default;
};
