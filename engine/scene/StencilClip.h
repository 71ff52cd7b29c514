// StencilClip: shows its children only where its stencil node draws (or, inverted, only
// where it does not).
//
// Drawing: the stencil node's quads are drawn into the stencil buffer, not the frame;
// then the clip's own children are drawn through that mask; then the mask is removed. In
// commands: stencil push, the stencil's quads, stencil content, the children, stencil
// pop. Clips nest (up to Renderer::MAX_STENCIL_DEPTH; deeper ones draw their children
// unclipped, with one warning).
//
// The alpha threshold decides which pixels of the stencil count: those whose alpha is
// greater than it. At 1, the default, every pixel of the stencil's quads counts (a
// rectangle clips as a rectangle whatever its art); at 0.05, say, a round sprite clips
// round.
//
// The stencil node is placed in the clip's own space, as if it were a child, and it lives
// with the clip: it enters, exits and is cleaned up with it, so its actions run.
// A clip without a stencil shows nothing, or everything when inverted.
//
// Ownership: the clip retains its stencil node, which is not one of its children.
//
// Usage:
//   StencilClip* clip = StencilClip::create(tileLayer);
//   clip->setAlphaThreshold(0.05f);
//   clip->addChild(pieces);
#pragma once

#include "engine/scene/Node.h"

class StencilClip : public Node {
public:
    static StencilClip* create(Node* stencil = nullptr);
    bool init(Node* stencil);

    // Replaces the stencil node (null leaves the clip without one).
    void setStencil(Node* stencil);
    Node* getStencil() const { return mStencil; }

    // Clamped to 0..1; NaN counts as 1.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return mAlphaThreshold; }
    void setInverted(bool inverted) { mInverted = inverted; }
    bool isInverted() const { return mInverted; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Walks the stencil node too, even inside clips nested too deep to draw it.
    void visitWithoutDrawing() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    StencilClip() = default;

protected:
    ~StencilClip() override;

private:
    void visitChildren(Renderer& renderer, const AffineTransform& nodeToWorld);

    Node* mStencil = nullptr; // retained
    // Whether this clip is its stencil's sort watcher (a stencil shared by several clips
    // has one): a clip that is not keeps walking its stencil every undrawn frame.
    bool mWatchesStencil = false;
    float mAlphaThreshold = 1.0f;
    bool mInverted = false;
};
