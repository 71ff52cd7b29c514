// FadeTransition: replaces the running scene through a colour: the old scene fades out
// to the colour over the first half of the duration, the new one fades in from it over
// the second half.
//
// Lifecycle order, which the game relies on:
//   start:  old scene onExitTransitionDidStart, new scene onEnter (its actions start
//           under the fade, hidden until halfway)
//   end:    old scene onExit (and cleanup), new scene onEnterTransitionDidFinish, and the
//           new scene becomes the running scene.
// Replacing the transition itself before it ends exits both scenes it holds.
//
// Ownership: the transition retains both scenes until it hands over. Usage:
//   Stage::getInstance().replaceScene(FadeTransition::create(0.5f, MapScene::create()));
#pragma once

#include "engine/scene/Scene.h"

class FadeTransition : public Scene {
public:
    // A null scene gives null; a negative duration counts as 0 (the swap happens next frame).
    static FadeTransition* create(float duration, Scene* scene,
                                  const Color3B& color = Color3B::BLACK);
    bool init(float duration, Scene* scene, const Color3B& color);

    Scene* getInScene() const { return mInScene; }
    Scene* getOutScene() const { return mOutScene; }
    bool isFinished() const { return mFinished; }
    // Opacity of the colour overlay right now, 0..255.
    uint8_t getOverlayOpacity() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void visitWithoutDrawing() override;

    FadeTransition() = default;

protected:
    friend class Stage;
    ~FadeTransition() override;

    // The stage hands over the scene that was running (may be null).
    void takeOutgoingScene(Scene* scene);

private:
    // The old scene over the first half of the fade, the new one over the second.
    Scene* getShownScene() const;

    Scene* mInScene = nullptr;  // retained
    Scene* mOutScene = nullptr; // retained until the transition ends
    Color3B mFadeColor;
    float mDuration = 0.0f;
    double mElapsed = 0.0;
    bool mFinished = false;
    bool mOutExited = false;
};
