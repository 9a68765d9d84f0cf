// The cells of the drawing games' strips (colours, stickers): one picture, a sprite with tag 1, at a
// place in the cell. A reused cell gets the new picture and place; a picture that cannot be loaded
// leaves the cell empty (the cache logs the name). Main thread.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/ui/table_view.h"

namespace drawing {

inline constexpr int kCellPictureTag = 1;

inline constexpr engine::Size kBrushCellSize{120, 180};

// A horizontal strip of a drawing game: its view, lower-left corner and cell size, its node name, the
// scroll offset it starts at and its z-order.
struct StripDef {
    engine::Size view;
    engine::Vec2 at;
    engine::Size cell;
    const char* name;
    float offsetX = 0;
    int z = 0;
};

// A cell of a paint-brush strip: brush `index` + 1 of the 36 colours, the selected one standing higher.
engine::RefPtr<engine::TableViewCell> brushCell(engine::TableView& table, size_t index, bool selected);

engine::RefPtr<engine::TableViewCell> pictureCell(engine::TableView& table, const std::string& path, engine::Vec2 at,
                                                  float scale = 1);

}  // namespace drawing
