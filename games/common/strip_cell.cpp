/*
 * Fills strip cells with one picture each, reusing a cell the table hands back and its tagged
 * sprite where there is one.
 */
#include "games/common/strip_cell.h"

#include <cstdio>

#include "core/lumo_res.h"
#include "engine/scene/sprite.h"

namespace drawing {

engine::RefPtr<engine::TableViewCell> pictureCell(engine::TableView& table, const std::string& path, engine::Vec2 at,
                                                  float scale) {
    engine::RefPtr<engine::TableViewCell> cell = table.dequeueCell();
    if (!cell) cell = engine::TableViewCell::create();
    // A new cell, or one whose first picture failed to load, has no tagged sprite yet, so one is
    // made below.
    auto* picture = dynamic_cast<engine::Sprite*>(cell->childByTag(kCellPictureTag));
    if (!picture) {
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(path);
        if (!sprite) return cell;
        sprite->setTag(kCellPictureTag);
        cell->addChild(sprite);
        picture = sprite.get();
    } else if (!LumoRes::initSprite(picture, path, true)) {
        // Hidden so that a reused cell does not go on showing its former picture; the next
        // successful load shows it again.
        picture->setVisible(false);
        return cell;
    }
    picture->setVisible(true);
    picture->setPosition(at);
    picture->setScale(scale);
    return cell;
}

engine::RefPtr<engine::TableViewCell> brushCell(engine::TableView& table, size_t index, bool selected) {
    char path[96];
    // The files count from 1: index 0 loads Brush1.png.
    std::snprintf(path, sizeof path, "gfx/SceneGameStickerBooks/Brush%zu.png", index + 1);
    return pictureCell(table, path, {60, selected ? 90.0f : 60.0f});
}

}  // namespace drawing
