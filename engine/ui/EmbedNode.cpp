/*
 * Sets up an embed in two steps: init records the file name, then setContentRoot takes the first
 * non-null root.
 */
#include "engine/ui/EmbedNode.h"

EmbedNode* EmbedNode::create(const std::string& file) {
    return createAutoreleased<EmbedNode>(file);
}

bool EmbedNode::init(const std::string& file) {
    if (!Node::init()) {
        return false;
    }
    mFile = file;
    return true;
}

void EmbedNode::setContentRoot(Node* root) {
    if (!root || mContentRoot) {
        return;
    }
    mContentRoot = root;
    addChild(root);
}
