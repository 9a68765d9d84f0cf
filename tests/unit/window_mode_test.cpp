// The desktop window's fullscreen mode on a real SDL window (dummy video driver, no display needed):
// F11 switches it, the state goes into the settings store file, and a start with that file opens the
// same way.
#include "host/window_mode.h"

#include <gtest/gtest.h>

#include "engine/platform/key_value_store.h"
#include "tests/unit/temp_dir.h"

namespace {
using engine::KeyValueStore;
using testing_support::TempDir;

SDL_KeyboardEvent keyDown(SDL_Keycode sym, bool repeat = false) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.state = SDL_PRESSED;
    key.repeat = repeat ? 1 : 0;
    key.keysym.sym = sym;
    return key;
}

class WindowMode : public ::testing::Test {
protected:
    TempDir dir;
    SDL_Window* window = nullptr;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE);
        ASSERT_TRUE(window) << SDL_GetError();
        KeyValueStore::reset(dir / "settings.sqlite");
    }
    void TearDown() override {
        KeyValueStore::reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // What the next start finds: the store opened afresh on the same file.
    bool nextStartIsFullscreen() {
        KeyValueStore::reset(dir / "settings.sqlite");
        return startsFullscreen(false);
    }
};

TEST_F(WindowMode, F11TogglesFullscreenAndTheNextStartOpensTheSameWay) {
    EXPECT_FALSE(startsFullscreen(false));  // a first start opens in a window...
    EXPECT_TRUE(startsFullscreen(true));    // ...unless --fullscreen asks otherwise
    for (bool expected : {true, false, true}) {
        EXPECT_TRUE(handleWindowKey(window, keyDown(SDLK_F11)));
        EXPECT_EQ(isFullscreen(window), expected);
        EXPECT_EQ(nextStartIsFullscreen(), expected);
    }
}

TEST_F(WindowMode, RepeatsOfAHeldF11AndOtherKeysLeaveTheModeAlone) {
    ASSERT_TRUE(handleWindowKey(window, keyDown(SDLK_F11)));
    ASSERT_TRUE(isFullscreen(window));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(handleWindowKey(window, keyDown(SDLK_F11, true)));
    // Other keys are the app's (Escape is its back key).
    for (SDL_Keycode other : {SDLK_ESCAPE, SDLK_F10, SDLK_f}) EXPECT_FALSE(handleWindowKey(window, keyDown(other)));
    EXPECT_TRUE(isFullscreen(window));
    EXPECT_TRUE(nextStartIsFullscreen());
}

}  // namespace
