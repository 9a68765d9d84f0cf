/*
 * Places nodes on a screen, scrolls strips and moves the controls in at the start.
 * placeForEntrance shifts the controls away from their resting places and runEntrance moves them
 * back by the same distance. Both work relative to current positions, so they must run once each,
 * in that order; placing twice would leave the controls 200 short.
 */
#include "games/common/board_parts.h"

#include <algorithm>

#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/sprite.h"

namespace drawing {

using namespace engine;

namespace {
constexpr float kSlide = 200;
}

Sprite* addPicture(Node& screen, const char* picture, Vec2 at, int z, const char* name) {
    auto sprite = LumoRes::createSprite(picture);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    if (*name) sprite->setName(name);
    screen.addChild(sprite, z);
    return sprite.get();
}

ButtonMenu* addMenus(Node& screen, ButtonMenu& tools) {
    tools.setLocalZOrder(10);
    auto page = ButtonMenu::create();
    page->setName("pageMenu");
    screen.addChild(page, 12);
    return page.get();
}

void reloadInPlace(TableView& strip) {
    // Read before the reload, so that the old scroll position can be put back afterwards.
    const Vec2 offset = strip.contentOffset();
    strip.reload();
    strip.setContentOffset(offset);
}

void scrollStrip(TableView& strip, float step, float stop) {
    strip.reload();
    const float x = strip.contentOffset().x + step;
    // A negative step is limited from below, a positive one from above. With step -400 and stop
    // -2100, an offset of -1900 gives -2300 and is held at -2100.
    strip.setContentOffset({step < 0 ? std::max(x, stop) : std::min(x, stop), 0});
}

void placeForEntrance(const Entrance& entrance) {
    if (entrance.leftPanel) entrance.leftPanel->setPosition(entrance.leftPanel->position() - Vec2(kSlide, 0));
    for (Node* node : entrance.fromBelow)
        if (node) node->setPosition(node->position() - Vec2(0, kSlide));
    for (const auto& [node, wait] : entrance.grow)
        if (node) node->setScale(0);
}

void runEntrance(Node& screen, const Entrance& entrance, std::function<void()> done) {
    if (entrance.leftPanel) entrance.leftPanel->runAction(moveBy(0.5, {kSlide, 0}));
    // The first entry's slide carries the done call. If the list is empty or starts with null, a 1
    // s timer on the screen makes the call instead.
    Node* panel = entrance.fromBelow.empty() ? nullptr : entrance.fromBelow.front();
    for (Node* node : entrance.fromBelow) {
        if (!node) continue;
        ActionList steps{delay(0.5), moveBy(0.5, {0, kSlide})};
        if (node == panel) steps.push_back(call(done));
        node->runAction(sequence(std::move(steps)));
    }
    if (!panel) screen.runAction(sequence({delay(1.0), call(std::move(done))}));
    for (const auto& [node, wait] : entrance.grow)
        if (node) node->runAction(sequence({delay(wait), easeBackOut(scaleTo(0.5, 1))}));
}

}  // namespace drawing
