/*
 * Picks the bar target that a collected piece serves and flies a picture to it. A caller first
 * takes a target, which lowers the level's count at once, and then passes the index on; the bar
 * itself is told only when the flight's last step runs. The sending method puts a sprite on the
 * board's effect layer and hands it to the flying method, which builds the whole motion as one
 * action sequence. Positions pass through world space because the bar and the effect layer have
 * their own coordinates.
 */
#include "pieces/TargetToken.h"

#include "app/ParabolicSpline1To.h"
#include "board/Board.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseSineIn.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/scene/Sprite.h"
#include "level/Level.h"
#include "play/TargetBar.h"
#include "play/TargetNode.h"

#include <utility>
#include <vector>

namespace {

constexpr float POP_SECONDS = 0.1f;
constexpr float SETTLE_SECONDS = 0.2f;
constexpr float FLIGHT_SECONDS = 0.8f;
// Target slots sit this far from the bar's own origin, as the bar is laid out.
const Vec2 SLOT_OFFSET(563.0f, 1187.0f);

} // namespace

// An endSeconds above FLIGHT_SECONDS would delay the arrival, because the spawned arc and scaling
// end together with the longer of the two. Here the shrink to 0.6 ends 0.2 s before the arc does.
const TargetToken::Flight TargetToken::BOX_FLIGHT = {1.4f, 1.0f, 0.6f, 0.6f};
const TargetToken::Flight TargetToken::KEY_FLIGHT = {1.4f, 1.0f, 0.8f, 0.2f};
const TargetToken::Flight TargetToken::LAMP_FLIGHT = {2.8f, 2.0f, 1.0f, 0.2f};
const TargetToken::Flight TargetToken::ITEM_FLIGHT = {1.4f, 1.0f, 0.5f, 0.2f};

namespace {

// The targets of the bar that count `kind` and still show a count above 0, each lowered by
// one in the level; the first only unless `every`.
std::vector<int> takeTargets(CandyAndTargetID kind, bool every) {
    std::vector<int> taken;
    TargetBar* bar = TargetBar::getInstance();
    Level* level = bar->mLevel;
    // A null level stops the loop before its first pass, so the list stays empty. One index serves
    // both the bar's node and the level's count, so the two arrays must keep the same order.
    for (int i = 0; level && i < bar->mTargetCount; ++i) {
        const TargetNode* node = bar->mTargetNodes[i];
        if (node && node->mCount > 0 && countsTowardTarget(kind, node->mTargetId)) {
            level->mCurTargets[i].count -= 1;
            taken.push_back(i);
            if (!every) {
                break;
            }
        }
    }
    return taken;
}

} // namespace

int TargetToken::takeTarget(CandyAndTargetID kind) {
    const std::vector<int> taken = takeTargets(kind, false);
    return taken.empty() ? -1 : taken.front();
}

std::vector<int> TargetToken::takeEveryTarget(CandyAndTargetID kind) {
    return takeTargets(kind, true);
}

// A node's position is in its parent's space, so the parent converts it; without a parent it is
// taken as it stands.
Vec2 TargetToken::worldPositionOf(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

Node* TargetToken::send(Board* owner, const char* frame, const Vec2& worldPoint, float scale,
                        const Flight& flight, int target, std::function<void()> arrived,
                        float removeAfter) {
    if (!owner || !owner->mEffectLayer) {
        return nullptr;
    }
    Sprite* token = Sprite::createFromFrameName(frame);
    // Must be set before the flight starts, which reads the start of the arc from the token's
    // position.
    token->setPosition(owner->mEffectLayer->convertToNodeSpace(worldPoint));
    token->setScale(scale);
    owner->mEffectLayer->addChild(token);
    fly(owner, token, flight, target, [token, arrived = std::move(arrived), removeAfter] {
        if (arrived) {
            arrived();
        }
        token->runAction(Sequence::create({DelayTime::create(removeAfter), RemoveSelf::create()}));
    });
    return token;
}

void TargetToken::fly(Board* owner, Node* node, const Flight& flight, int target,
                      std::function<void()> arrived) {
    TargetBar* bar = TargetBar::getInstance();
    // An index outside the bar, such as -1, leaves the slot null: the goal then equals the start,
    // and the arrival is still reported with that index.
    const TargetNode* slot =
        target >= 0 && target < bar->mTargetCount ? bar->mTargetNodes[target] : nullptr;
    const Vec2 from = node->getPosition();
    Vec2 goal = from;
    if (slot) {
        goal = owner->mEffectLayer->convertToNodeSpace(
            bar->convertToWorldSpace(slot->getPosition() + SLOT_OFFSET));
    }
    node->runAction(Sequence::create(
        {ScaleTo::create(POP_SECONDS, flight.pop), ScaleTo::create(SETTLE_SECONDS, flight.settle),
         Spawn::create({EaseSineIn::create(ParabolicSpline1To::create(
                            FLIGHT_SECONDS, from, goal, from.y - owner->mCellSize.width)),
                        ScaleTo::create(flight.endSeconds, flight.end)}),
         CallFunc::create([target, arrived] {
             // The bar is told first, so `arrived` runs after the bar has had its notice.
             TargetBar::getInstance()->notifyTargetStateChanged(target);
             if (arrived) {
                 arrived();
             }
         })}));
}
