// Where the desktop shows in-app web pages: inside the app's window, by the browser helper.
#pragma once

#include <string>

struct SDL_Window;

// Tells the installed desktop host bridge to show web pages in `window` (X11 only) with the helper
// program at helperPath; does nothing for other windowing systems or bridges.
void useWindowForWebPages(SDL_Window* window, const std::string& helperPath);
