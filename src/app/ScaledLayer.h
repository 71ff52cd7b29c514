// The application shell: start-up and scene flow, the dialog base (Popup), the layer that
// fits design-space layouts to the screen (pro::ScaledLayer), motion actions and Math.
//
// Decisions a reader must know:
// - Every screen is laid out in one 720 × 1280 design space, and the stage stretches that
//   space over the whole window (exact fit), so a screen of another shape than 9 : 16
//   shows every layout stretched. ScaledLayer takes the stretch back per child: a child
//   placed with addChildLayout sits in a wrapper node whose scale undoes the stretch on
//   one axis, and whose position can keep the child glued to an edge of the window.
// - The window's shape is read once, the first time a ScaledLayer is made (initValues),
//   and kept for the whole run: the game's window does not change shape while it runs.
// - Dialogs are Popups: they slide in from above, take every touch and the back key while
//   they are open, and report show, close and back-key closes through callbacks.
// - Everything here runs on the main thread.
//
// pro::ScaledLayer: the base of the screens that adapt to the window (the play scene, the
// level map). With a window of 1080 × 2340 pixels, _scaleX is 1.5, _scaleY 1.828125 and
// _rateYX 1.21875: a SCALE_FIT child gets the wrapper scale (1, 1 / 1.21875), so it shows
// at 1.5 pixels per point on both axes, and a top-anchored child keeps its distance to the
// top edge in those pixels.
//
// Ownership: the layer owns the wrappers it makes (they are its children) and each
// wrapper owns its child. Callers that move a placed child as a whole move its wrapper,
// the child's parent.
//
// Bad input: a null child or node is ignored, and so is a child that already has a parent
// (with a warning). A scale mode or anchor outside the enumerations leaves the scale or
// position alone.
//
// Usage:
//   class GamePlayScene : public pro::ScaledLayer { ... };
//   addChildLayout(targetBar, pro::SCALE_FIT, Vec2(0, 0), pro::V_ANCHOR_TOP,
//                  pro::H_ANCHOR_NONE, 1);
#pragma once

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Layer.h"

namespace pro {

// How a child's scale is corrected; the numbers are what callers pass, and any other
// number leaves the scale alone.
enum ScaleMode : int {
    // Keep proportions at the smaller of the two stretches: nothing is cropped.
    SCALE_FIT = 1,
    // Keep proportions at the larger of the two stretches: no border is left.
    SCALE_FILL = 2,
};

enum VerticalAnchor : int {
    V_ANCHOR_NONE = 0, // the position scales with the screen
    V_ANCHOR_TOP = 1,
    V_ANCHOR_BOTTOM = 2,
};

enum HorizontalAnchor : int {
    H_ANCHOR_NONE = 0, // the position scales with the screen
    H_ANCHOR_RIGHT = 1,
    H_ANCHOR_LEFT = 2,
};

class ScaledLayer : public Layer {
public:
    static ScaledLayer* create();
    // The layer's own init, then initValues().
    bool init() override;

    // Computes the class-wide values below when they are not computed yet (_rateYX is 0).
    static void initValues();

    // Places `child` at `position` (design points) inside a new wrapper node, corrected by
    // `mode` and kept at the given edges, and adds the wrapper with `zOrder`. The child's
    // own position becomes (0, 0).
    void addChildLayout(Node* child, ScaleMode mode, const Vec2& position,
                        VerticalAnchor verticalAnchor, HorizontalAnchor horizontalAnchor,
                        int zOrder);

    // Corrects `node`'s own scale in place by `mode`.
    static void adjustNodeScale(Node* node, ScaleMode mode);

    // Adds `root`, a full-screen 720 × 1280 layout anchored at its bottom-left corner, to
    // `parent`, fitted without distortion and centred in the space left over.
    static void addRootChild(Node* parent, Node* root);

    // The window in pixels, and the design size.
    static Size _screenSize;
    static Size _designSize;
    // Pixels per design point, per axis.
    static float _scaleX;
    static float _scaleY;
    // _scaleY / _scaleX: above 1 the window is relatively taller than 9 : 16, below 1
    // wider; 0 means not computed yet.
    static float _rateYX;

    ScaledLayer() = default;

protected:
    ~ScaledLayer() override = default;
};

} // namespace pro
