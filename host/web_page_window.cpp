/*
 * Hands the browser helper's path and the native X11 window id to the desktop host bridge.
 */
#include "host/web_page_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "host/desktop_host_bridge.h"

void useWindowForWebPages(SDL_Window* window, const std::string& helperPath) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to know which structure layout the caller expects.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (auto* bridge = dynamic_cast<DesktopHostBridge*>(&HostBridge::get()))
        bridge->setWebViewHelper(helperPath, static_cast<unsigned long>(info.info.x11.window));
}
