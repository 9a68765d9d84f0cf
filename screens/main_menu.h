// The way to the main menu for screens that lead home (the song screen's home button and back key).
//
// createMainMenuScene() answers a new scene holding the main menu screen (tag 1). The main menu owns
// the real definition; until it is part of the build, screens/main_menu_fallback.cpp gives a weak
// stand-in (a plain farm background that reopens the song on a tap), so the song screen links and its
// way home can be tested. When the menu lands, its strong definition replaces the stand-in and the
// fallback file should be deleted. Main thread.
#pragma once

#include "engine/base/ref.h"

namespace engine {
class Scene;
}

engine::RefPtr<engine::Scene> createMainMenuScene();
