// The screen table: every screen of the app under a short name, each joining from its own file.
//
// A screen's .cpp file adds itself with a namespace-scope registration, run before main():
//
//     const bool registered = ScreenTable::add("maze", [] { return SceneGameLabirin::createScene(); });
//
// Navigation (ScreenTable::go), the host's --screen NAME and the tests all make screens through this
// table, so screens never include each other. A clearly marked stand-in may hold a name until the real
// screen exists: addStandIn never replaces a real entry and add always replaces a stand-in, whatever
// order the registrations run in. The dialog table is LumoGUI::registerDialog (ui/lumo_gui.h).
//
// Names in use: splash, opening, menu, song, chooser, coloring_pick, coloring, stickers, memory, maze,
// puzzle, daycare, toothbrush, settings, more, store, goodbye. Main thread after start-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {
class Scene;
}

class ScreenTable {
public:
    using Factory = std::function<engine::RefPtr<engine::Scene>()>;

    // Adds (or replaces) the screen `name`; returns true so that a registration can be a constant.
    static bool add(const std::string& name, Factory factory);
    // Adds a stand-in under `name` unless a real screen holds it.
    static bool addStandIn(const std::string& name, Factory factory);

    static bool has(const std::string& name);
    static bool isStandIn(const std::string& name);
    // The registered names, sorted.
    static std::vector<std::string> names();
    // A new scene for `name`, carrying the name; null, with a log line, when the name is unknown (a name
    // from outside: the host's --screen, a script) or the screen fails. The engine's reduced motion is
    // set from calm mode (core/grown_up_settings.h) first, so the screen's motion is calm from its start.
    static engine::RefPtr<engine::Scene> create(const std::string& name);
    // Replaces the running scene by `name` through a fade of `fade` seconds (none when 0; in calm mode
    // always a fade, of at least the engine's calm fade time). Returns false,
    // with a log line, and leaves the running scene alone when no scene could be made. An unknown name
    // is a misuse (an assert in debug builds). A cut (no fade) to a screen whose pictures are still being
    // decoded on workers keeps the running screen, its input held, until they are ready (half a second
    // at most), so the new screen's first frame never waits; a later go() replaces a waiting one.
    static bool go(const std::string& name, double fade);
};
