// ProgressBar: shows part of a sprite's picture as a bar that fills with a percentage.
//
// The bar takes the sprite's picture (its whole frame), colour and content size. The percentage (0..100,
// clamped) is how much of the picture shows. The bar change rate says which axes fill: (1, 0) fills
// across, (0, 1) upwards, (1, 1) both; an axis with rate 0 always shows in full. The midpoint (0..1 per
// axis) is where the filling starts: (0, y) fills from the left edge, (1, y) from the right, 0.5 from
// the middle outwards (likewise for y: 0 = bottom). So midpoint (0, 0) and rate (1, 0) at p % show the
// left p % of the picture. The sprite itself is not a child; the bar draws its picture. The anchor
// starts at the centre. Main thread only.
#pragma once

#include "engine/scene/node.h"

namespace engine {

class Sprite;

class ProgressBar : public Node {
public:
    ProgressBar();
    ~ProgressBar() override;
    static RefPtr<ProgressBar> create(RefPtr<Sprite> sprite);

    void setSprite(RefPtr<Sprite> sprite);
    Sprite* sprite() const { return sprite_.get(); }
    void setPercentage(float percent);
    float percentage() const { return percent_; }
    void setMidpoint(Vec2 midpoint);
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 barChangeRate() const { return rate_; }

    // The part that shows, in content space (units, y up).
    Rect visibleRect() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* kindName() const override { return "ProgressBar"; }

private:
    RefPtr<Sprite> sprite_;
    float percent_ = 0;
    Vec2 midpoint_{0, 0};
    Vec2 rate_{1, 0};
};

}  // namespace engine
