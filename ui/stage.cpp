/*
 * Works out the stage's place afresh from the director's visible size: 1364 x 768 gives offset
 * (170, 0) and a frame from x -170 to 1194.
 */
#include "ui/stage.h"

#include "engine/platform/director.h"

namespace stage {

engine::Vec2 offset() {
    const engine::Size visible = engine::Director::get().visibleSize();
    return {(visible.width - kSize.width) * 0.5f, (visible.height - kSize.height) * 0.5f};
}

engine::Rect frame() {
    const engine::Size visible = engine::Director::get().visibleSize();
    const engine::Vec2 at = offset();
    return {-at.x, -at.y, visible.width, visible.height};
}

}  // namespace stage
