/*
 * Switches between windowed and desktop fullscreen, by F11 or by call, and stores the choice for
 * the next start.
 */
#include "host/window_mode.h"

#include <cstdio>

#include "engine/platform/key_value_store.h"

bool startsFullscreen(bool asked) { return asked || engine::KeyValueStore::get().getBool(kFullscreenKey, false); }

void setFullscreen(SDL_Window* window, bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "semba: cannot switch fullscreen: %s\n", SDL_GetError());
        return;
    }
    // Reached only after a successful switch, so a refused mode is not remembered.
    engine::KeyValueStore::get().setBool(kFullscreenKey, on);
}

bool isFullscreen(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool handleWindowKey(SDL_Window* window, const SDL_KeyboardEvent& key) {
    if (key.keysym.sym != SDLK_F11) return false;
    // Holding F11 sends repeats, which are consumed without toggling again.
    if (!key.repeat) setFullscreen(window, !isFullscreen(window));
    return true;
}
