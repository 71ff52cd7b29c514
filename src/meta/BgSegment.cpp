/*
 * Turns one layout node of the road into level buttons and looping scenery. The constructor
 * collects both but writes no levels; that waits for refresh. The height and edges are computed
 * from the node on each call, so they follow it as it moves.
 */
#include "meta/BgSegment.h"

#include "engine/scene/Node.h"
#include "engine/ui/EmbedNode.h"
#include "engine/ui/Timeline.h"
#include "meta/LevelButton.h"

BgSegment::BgSegment(Node* segmentNode, int patternIndex,
                     const std::function<void(Control*)>& listener)
    : index(patternIndex), node(segmentNode) {
    if (!node) {
        return;
    }
    Node* holder = node->getChildByName("level");
    for (Node* slot : (holder ? holder : node)->getChildren()) {
        // Without a "level" holder the slots sit beside the scenery and background, so those two
        // names are skipped.
        if (!holder && (slot->getName() == "ani" || slot->getName() == "bg")) {
            continue;
        }
        auto* button = new LevelButton(slot);
        button->setListener(listener);
        buttons.add(button);
    }
    if (Node* ani = node->getChildByName("ani")) {
        for (Node* child : ani->getChildren()) {
            auto* embed = dynamic_cast<EmbedNode*>(child);
            if (embed && embed->getTimeline()) {
                decorations.add({embed, embed->getTimeline()});
            }
        }
    }
}

BgSegment::~BgSegment() {
    for (LevelButton* button : buttons) {
        delete button;
    }
}

void BgSegment::refresh(bool force) {
    // A first level below 1 (never given by the map) hides the slots rather than leave
    // them showing levels another segment shows.
    if (force || firstLevel != shownFirstLevel) {
        for (int32_t i = 0; i < buttons.getCount(); ++i) {
            // With firstLevel 21, three slots get 21, 22 and 23.
            buttons[i]->setLevel(firstLevel + i);
        }
        shownFirstLevel = firstLevel;
    }
    for (const Decoration& decoration : decorations) {
        // Starting only on an idle node avoids running the same timeline twice.
        if (decoration.node->getNumberOfRunningActions() == 0) {
            decoration.timeline->play(0, true);
            decoration.node->runAction(decoration.timeline);
        }
    }
}

float BgSegment::getScaledHeight() const {
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

float BgSegment::getBottom() const {
    // The position is that of the anchor: y 700, height 1000 and anchor 0.5 give a bottom of 200
    // and a top of 1200.
    return node ? node->getPositionY() - getScaledHeight() * node->getAnchorPoint().y : 0.0f;
}

float BgSegment::getTop() const {
    return getBottom() + getScaledHeight();
}
