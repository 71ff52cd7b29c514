// RateDialog: the prompt that invites the player to rate the game in the store.
//
// "Rate" opens the store page (through the Java side) and remembers that the player
// accepted, so the map asks less often; "Later" and the close button only close. When
// the map offers it is the map's choice.
//
// Ownership: the parent owns a shown dialog.
#pragma once

#include "meta/LayoutDialog.h"

class RateDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT = "dialog/RateDlg.csb";

    static RateDialog* create();
    bool init() override;

    RateDialog() = default;

protected:
    ~RateDialog() override = default;
};
