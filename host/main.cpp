// The desktop host's entry point: opens the app's window and runs its frame loop.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "semba: no display available (%s).\n"
                     "Run it on a desktop session, or set DISPLAY (for example under Xvfb).\n",
                     SDL_GetError());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("Old MacDonald", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1024, 768, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::fprintf(stderr, "semba: cannot open a window (%s).\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
        }
        SDL_Delay(16);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return EXIT_SUCCESS;
}
