// PressAnimation: the small bump a map or reward button gives before it acts.
//
// A press plays the click sound, swells the button to 1.05 times its scale in 0.05 s
// (sine out) and back in 0.05 s (back out), then runs the action. While a bump runs, more
// presses of the same node are ignored, so a quick double tap acts once.
//
// Ownership: the action is kept by the node's action until it has run; it must not
// outlive what it captures (a dialog's buttons are its children, so capturing the dialog
// is safe).
//
// Usage:
//   close->setClickCallback([this](Control* button) {
//       PressAnimation::play(button, [this] { close(nullptr); });
//   });
#pragma once

#include <functional>

class Node;

class PressAnimation {
public:
    // Tag of the bump on its node.
    static constexpr int ACTION_TAG = 0x50524553;
    static constexpr float SWELL = 1.05f;
    static constexpr float STEP_DURATION = 0.05f;

    // Plays the bump on `node` (nothing for null), then `action`.
    static void play(Node* node, std::function<void()> action);

    PressAnimation() = delete;
};
