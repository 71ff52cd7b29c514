// StartScene: the start screen, with the title, its looping animation and the pulsing
// play button.
//
// The play button leads a new player (nothing unlocked beyond level 1) straight into
// level 1, with the level flags cleared, and anyone else to the level map; both under a
// 0.5 s fade. Opening the screen sends the analytics event "enterstart", a press
// "startpageclicked".
//
// Decisions a reader must know:
// - The layout's timeline loops on its root; the embedded "FileNode_1" has its own
//   timeline, which the screen restarts from frame 0, looping, because the embed's
//   timeline was started when the file was built, not when the screen showed.
// - The button's scale is first corrected for the screen's shape (SCALE_FIT), and the
//   pulse widens it by 10 % of that corrected scale and back, once a second each way,
//   leaving its height alone, on screens of any shape.
// - One press leads on: a second tap during the fade never starts a second scene change.
//
// Bad input: a layout without "btnPlay" (a missing or broken file) still has a way
// forward: the screen warns once and makes a plain "PLAY" button of its own, with the
// same name, in the middle of the screen.
#pragma once

#include "engine/scene/Layer.h"

class Button;
class Scene;

class StartScene : public Layer {
public:
    static constexpr const char* SCENE_NAME = "start";
    static constexpr const char* LAYOUT_FILE = "dialog/GameStartingScene.csb";
    static constexpr float FADE_DURATION = 0.5f;
    static constexpr float PULSE_DURATION = 1.0f;
    static constexpr float PULSE_WIDTH = 1.1f;
    static constexpr int PULSE_TAG = 0x57A27;

    // A new scene (named SCENE_NAME) holding one StartScene.
    static Scene* createScene();
    static StartScene* create();
    bool init() override;
    // Finds the play button, corrects its scale, starts the pulse and wires the press.
    void initChild();

    Node* getRoot() const { return mRoot; }
    Button* getPlayButton() const { return mPlayButton; }

    StartScene() = default;

protected:
    ~StartScene() override = default;

private:
    void onPlay();

    Node* mRoot = nullptr;         // the layout, a child
    Button* mPlayButton = nullptr; // in the layout (or our own), a descendant
    bool mLeaving = false;         // the press has started the scene change
};
