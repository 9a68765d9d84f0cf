/*
 * Draws round a single reusable brush sprite that is stamped into a render texture. The brush
 * stays hidden on the screen and is made visible just for the stamping between begin and end. Both
 * paint functions take points in world space, which stamp converts to the sheet's own space.
 */
#include "games/common/brush_stroke.h"

#include <cmath>

#include "core/lumo_res.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"

namespace drawing {

namespace {
void stamp(engine::RenderTexture& sheet, engine::Sprite& brush, engine::Vec2 at) {
    // The sheet's node space has its origin at the sheet's lower-left corner, as its pixels do.
    brush.setPosition(sheet.convertToNodeSpace(at));
    sheet.drawNode(brush);
}
}  // namespace

engine::RenderTexture* addSheet(engine::Node& screen, engine::Size size, engine::Vec2 centre, engine::Color4B clear,
                                int z) {
    auto sheet = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height), clear);
    sheet->setPosition(centre);
    sheet->setName("sheet");
    screen.addChild(sheet, z);
    return sheet.get();
}

engine::Sprite* addBrush(engine::Node& screen, const char* picture, int z) {
    auto brush = LumoRes::createSprite(picture);
    if (!brush) return nullptr;
    brush->setVisible(false);
    brush->setName("brush");
    screen.addChild(brush, z);
    return brush.get();
}

void paintDot(engine::RenderTexture& sheet, engine::Sprite& brush, engine::Vec2 at, engine::Color3B color) {
    brush.setColor(color);
    brush.setVisible(true);
    sheet.begin();
    stamp(sheet, brush, at);
    sheet.end();
    brush.setVisible(false);
}

int paintStroke(engine::RenderTexture& sheet, engine::Sprite& brush, engine::Vec2 previous, engine::Vec2 current,
                engine::Color3B color) {
    // Points backwards, from the current point to the previous one, so dots are laid in that
    // direction.
    const engine::Vec2 delta = previous - current;
    const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    brush.setColor(color);
    brush.setVisible(true);
    sheet.begin();
    int dots = 0;
    // Lays one dot per unit of length. A distance of 2.5 gives k = 0, 1, 2, so three dots at 0,
    // 0.4 and 0.8 of the way; the previous point itself gets none. A zero distance skips the loop,
    // and with it the division.
    for (int k = 0; float(k) < distance; ++k, ++dots) stamp(sheet, brush, current + delta * (float(k) / distance));
    sheet.end();
    brush.setVisible(false);
    return dots;
}

}  // namespace drawing
