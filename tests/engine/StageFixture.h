// A test fixture that gives each case a fresh stage with a running scene, and steps
// frames at the headless host's fixed 1/60 s.
#pragma once

#include "engine/core/Stage.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

class StageFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        Stage::getInstance().reset();
        mScene = Scene::create();
        Stage::getInstance().runWithScene(mScene);
        step(); // the scene enters at the start of the first frame
    }

    void TearDown() override { Stage::getInstance().reset(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Stage::getInstance().drawFrame(kFrame);
        }
    }

    Scene* mScene = nullptr;
};
