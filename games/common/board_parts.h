// Pieces both drawing games build their screens from: buttons bound to a screen's member callbacks,
// the colour and sticker strips and their scrolling, and the controls' entrance (the button panel from
// the left, the colour panel and its arrows from below, the buttons growing in turn). Main thread.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/lumo_res.h"
#include "engine/ui/button_menu.h"
#include "engine/ui/table_view.h"
#include "games/common/strip_cell.h"

namespace engine {
class Sprite;
}

namespace drawing {

// A button from a picture name, placed and named in `menu`, calling screen->*callback; null (logged)
// when the picture is missing.
template <class Screen>
engine::Button* addButton(engine::ButtonMenu& menu, Screen* screen, void (Screen::*callback)(engine::MenuItem&),
                          const char* picture, const char* name, engine::Vec2 at) {
    auto button =
        LumoRes::createButton(picture, [screen, callback](engine::MenuItem& item) { (screen->*callback)(item); });
    if (!button) return nullptr;
    button->setPosition(at);
    button->setName(name);
    menu.addChild(button);
    return button.get();
}

// A picture from its name at `at`, z-order `z`, on `screen`; null (logged) when it is missing.
engine::Sprite* addPicture(engine::Node& screen, const char* picture, engine::Vec2 at, int z, const char* name = "");
// Raises the screen's own button menu (the tool buttons) to z 10 and adds the page menu (home, OK and
// the way back) above it at z 12, named "pageMenu".
engine::ButtonMenu* addMenus(engine::Node& screen, engine::ButtonMenu& tools);

// A horizontal strip on `screen` whose data source and delegate is `owner`. `slot` is set before the
// first reload, so the owner can tell its strips apart while the cells are made.
template <class Owner>
engine::TableView* addStrip(engine::Node& screen, Owner* owner, const StripDef& def, engine::TableView*& slot) {
    auto strip = engine::TableView::create(owner, def.view);
    strip->setDelegate(owner);
    strip->setPosition(def.at);
    strip->setName(def.name);
    slot = strip.get();
    strip->reload();
    strip->setContentOffset({def.offsetX, 0});
    screen.addChild(strip, def.z);
    return slot;
}

// Reloads a strip's cells (a new colour stands raised) and keeps it where it was scrolled to.
void reloadInPlace(engine::TableView& strip);
// An arrow's step: reloads the strip and scrolls it by `step`, no further than `stop` in that direction.
void scrollStrip(engine::TableView& strip, float step, float stop);

struct Entrance {
    engine::Node* leftPanel = nullptr;
    std::vector<engine::Node*> fromBelow;                // the colour panel first, then its arrows
    std::vector<std::pair<engine::Node*, double>> grow;  // buttons and their waits
};
// Puts the controls where the entrance starts: the left panel 200 to the left, the others 200 down,
// the growing buttons at scale 0.
void placeForEntrance(const Entrance& entrance);
// Runs the entrance; `done` is called when the colour panel is up (1 s).
void runEntrance(engine::Node& screen, const Entrance& entrance, std::function<void()> done);

}  // namespace drawing
