// LayoutChild: finds a named node of a loaded layout as the kind the code needs.
//
// The game skips a layout node it cannot find; a maintainer still needs to know why a
// label stays blank, so a node that is missing, or is not of the kind asked for, gives
// null with one warning naming the layout file and the node.
//
// Ownership: the node found belongs to its layout tree.
//
// Usage:
//   auto* score = LayoutChild::find<TextLabel>(root, "dialog/TargetBar.csb", "lbl_score");
//   LayoutChild::replacePlaceholder(Node::findByName(root, "1"), dayTile, root);
#pragma once

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

#include <string>

class LayoutChild {
public:
    // The first node named `name` under `root` (depth first), if it is a T.
    template <class T>
    static T* find(Node* root, const std::string& file, const char* name) {
        Node* node = Node::findByName(root, name);
        if (!node) {
            LOG_WARNING("play", "%s has no node \"%s\"", file.c_str(), name);
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(node);
        if (!typed) {
            LOG_WARNING("play", "%s: node \"%s\" is not of the kind the game uses there",
                        file.c_str(), name);
        }
        return typed;
    }

    // Puts `node` where `placeholder` is (its parent, position, scale and z-order) and
    // removes the placeholder. Without a placeholder (or one without a parent) `node` goes
    // under `fallback` instead.
    static void replacePlaceholder(Node* placeholder, Node* node, Node* fallback) {
        if (!placeholder || !placeholder->getParent()) {
            fallback->addChild(node);
            return;
        }
        node->setPosition(placeholder->getPosition());
        node->setScale(placeholder->getScaleX(), placeholder->getScaleY());
        placeholder->getParent()->addChild(node, placeholder->getLocalZOrder());
        placeholder->removeFromParent();
    }

    LayoutChild() = delete;
};
