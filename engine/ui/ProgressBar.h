// ProgressBar: an image shown from one end up to a percentage of its width (a loading
// bar, a gauge).
//
// The bar crops its image rather than squeezing it: at 40 % the left 40 % of the art
// shows, exactly as drawn (from the right for RightToLeft). Cropping works on the image's
// quad and texture coordinates, so trimmed and rotated atlas frames crop correctly. The
// image is stretched over the content size, which is the image's size until one is set.
//
// Ownership: the bar retains its image.
//
// Bad input: the percentage is clamped to 0..100 and NaN counts as 0, so a caller that
// adds past the end (a loading bar stepping by random amounts) simply stays full. An image
// name that is neither a frame nor a PNG keeps the previous image and returns false, with
// one warning per name.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <string>

class SpriteFrame;

enum class ProgressDirection { LeftToRight, RightToLeft };

class ProgressBar : public Node {
public:
    static ProgressBar* create();
    static ProgressBar* create(const std::string& image);
    bool init() override;
    bool init(const std::string& image);

    bool setImage(const std::string& name);
    void setImage(SpriteFrame* frame);

    void setPercent(float percent);
    float getPercent() const { return mPercent; }
    void setDirection(ProgressDirection direction) { mDirection = direction; }
    ProgressDirection getDirection() const { return mDirection; }

    // A size set here stays; the image stretches over it.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    ProgressBar() = default;

protected:
    ~ProgressBar() override = default;

private:
    RefPtr<Sprite> mImage;
    float mPercent = 100.0f;
    ProgressDirection mDirection = ProgressDirection::LeftToRight;
    bool mSizeSet = false;
};
