// DialogPreviewScene: a plain scene that shows one dialog of the DialogCatalogue, for
// `tavrona --dialog NAME` and the script driver's `open NAME` while the screens that open
// them do not exist yet.
//
// The scene shows a line with the progress the dialogs change (coins,
// booster stocks, the daily-bonus day), rewritten every frame, and an "Open again" button
// that shows the dialog anew once it has closed. It opens the dialog itself the first
// time it enters the stage.
//
// Ownership: the stage owns the running scene; the scene owns the dialogs it shows.
#pragma once

#include "engine/scene/Scene.h"

#include <string>

struct DialogOpener;
class Popup;
class TextLabel;

class DialogPreviewScene : public Scene {
public:
    // Its kind, as the script driver's dump names the scene.
    static constexpr const char* SCENE_NAME = "dialog";

    static DialogPreviewScene* create(const DialogOpener& opener, const std::string& argument);
    bool init(const DialogOpener& opener, const std::string& argument);

    void onEnter() override;
    void update(float dt) override;

    // Shows the dialog over this scene and returns it.
    Popup* openDialog();

    DialogPreviewScene() = default;

protected:
    ~DialogPreviewScene() override = default;

private:
    const DialogOpener* mOpener = nullptr;
    std::string mArgument;
    bool mOpened = false;
    TextLabel* mStatus = nullptr;
};
