// TargetToken: the small picture a collectable sends to the target bar in its stead (a
// gold bar, a book, a key, a lamp's flame, a crown, a letter, a pearl), and the choice of
// the target it serves.
//
// Decisions a reader must know:
// - A token serves one target: the first of the bar, in order, that counts the piece's
//   kind and still shows a count above 0. The level's count drops when the token sets off,
//   the bar's when it arrives (TargetBar::notifyTargetStateChanged), as for a piece that
//   flies itself.
// - Every token flies the same way: from its starting scale (1, or the piece's own for the
//   tokens drawn at the piece's size) a pop to scale `a` in 0.1 s and back to `b` in
//   0.2 s, then a 0.8 s arc (eased in) to the target's slot while it scales to `c` over
//   `t` seconds.
// - The token is a sprite on the board's effect layer, owned by it: the board going first
//   takes it along, and its arrival is then never heard.
//
// Usage:
//   const int target = TargetToken::takeTarget(KEY_MAKER);
//   if (target >= 0) {
//       TargetToken::send(board, "images/plist/img_candy/key.png", worldPoint, board->mScale,
//                         TargetToken::KEY_FLIGHT, target);
//   }
#pragma once

#include "engine/core/Vec2.h"
#include "level/CandyAndTargetID.h"

#include <functional>
#include <vector>

class Board;
class Node;

class TargetToken {
public:
    // How a token's scale moves on its way (see the notes above).
    struct Flight {
        float pop;    // a
        float settle; // b
        float end;    // c
        float endSeconds;
    };
    static const Flight BOX_FLIGHT;  // gold bars and books
    static const Flight KEY_FLIGHT;  // keys
    static const Flight LAMP_FLIGHT; // a lit fire house's flame
    static const Flight ITEM_FLIGHT; // crowns, letters, pearls and drop items

    // The index of the first target of the bar that counts `kind` and still shows a count
    // above 0, with the level's count for it lowered by one; -1 (and nothing lowered) when
    // no target takes it.
    static int takeTarget(CandyAndTargetID kind);
    // Every such target, each lowered by one, in the bar's order.
    static std::vector<int> takeEveryTarget(CandyAndTargetID kind);
    // Where `node` is, in world space.
    static Vec2 worldPositionOf(const Node* node);

    // Flies `frame` from `worldPoint` to target `target` of the bar on `owner`'s effect
    // layer, starting at `scale`; on arrival tells the bar (then calls `arrived`, if any)
    // and takes the token off `removeAfter` seconds later. Returns the token, or null when
    // the board has no effect layer.
    static Node* send(Board* owner, const char* frame, const Vec2& worldPoint, float scale,
                      const Flight& flight, int target, std::function<void()> arrived = nullptr,
                      float removeAfter = 0.0f);

    // Flies `node` itself (already on the effect layer, at its place) the same way; on
    // arrival calls `arrived`.
    static void fly(Board* owner, Node* node, const Flight& flight, int target,
                    std::function<void()> arrived);

    TargetToken() = delete;
};
