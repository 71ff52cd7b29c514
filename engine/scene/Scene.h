// Scene: the root of what the stage shows. Exactly one scene runs at a time.
//
// A scene fills the design size and, like a layer, is placed by its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    Scene();
};
