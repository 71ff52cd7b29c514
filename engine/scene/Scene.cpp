/*
 * Sizes a scene from the stage's design size, which must therefore be set before create runs.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Stage.h"

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

Scene::Scene() {
    mIgnoreAnchorForPosition = true;
    mAnchorPoint = Vec2(0.5f, 0.5f);
}

bool Scene::init() {
    setContentSize(Stage::getInstance().getDesignSize());
    return true;
}
