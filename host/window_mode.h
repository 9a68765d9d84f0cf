// The desktop window's fullscreen mode: F11 switches between the window and desktop fullscreen, and
// the choice is kept in the settings store so that the next start opens the same way. Main thread.
#pragma once

#include <SDL.h>

// The settings store's key for the window's fullscreen state.
inline constexpr const char* kFullscreenKey = "desktop_fullscreen";

// Whether a start opens in fullscreen: asked for on the command line, or left so by the last run.
bool startsFullscreen(bool asked);
// Switches the window to desktop fullscreen or back and stores the new state; a switch SDL refuses is
// logged and changes nothing.
void setFullscreen(SDL_Window* window, bool on);
bool isFullscreen(SDL_Window* window);
// Handles the window's own keys (F11 toggles fullscreen; a held key's repeats do nothing). True when
// the key was one of them.
bool handleWindowKey(SDL_Window* window, const SDL_KeyboardEvent& key);
