// Layer: a full-screen node that groups a screen's content (and, in the game, receives
// its touches and keys). Placed by its bottom-left corner, scaled about its centre.
#pragma once

#include "engine/scene/Node.h"

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    Layer();
};
