// The picture picker of the coloring book: six thumbnails of the coloring pictures on a board. A tap on
// a thumbnail (from 0.6 s after the opening starts) opens the coloring book on that picture
// (PlayState::current().coloringPicture); the close button and the back key go back to the game chooser, even while
// the opening runs. The main theme plays on from the chooser; picking a picture stops it, since the
// book starts its own. Main thread.
#pragma once

#include <array>

#include "ui/lumo_screen.h"

namespace engine {
class Button;
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class SceneGameColoringBookPilihGambar : public LumoScreen {
public:
    enum Target { TARGET_CHOOSER = 0, TARGET_BOOK = 1 };
    static constexpr double kFade = 0.2;

    static engine::RefPtr<engine::Scene> createScene() {
        return LumoScreen::createScene<SceneGameColoringBookPilihGambar>();
    }
    static engine::RefPtr<SceneGameColoringBookPilihGambar> create() {
        return createScreen<SceneGameColoringBookPilihGambar>();
    }
    // Where thumbnail n (1..6) stands, before the margin.
    static engine::Vec2 thumbnailPlace(int n);

    bool init();
    void onEnter() override;

    virtual void ButtonCloseCallback(engine::MenuItem& item);

    void playOpening();
    void afterOpening();
    void playClosing();
    void afterClosing();
    void unfreeze() { _freeze = false; }

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

    engine::Sprite* thumbnail(int n) const { return _thumbnails[size_t(n - 1)]; }

private:
    void leave();

    std::array<engine::Sprite*, 6> _thumbnails{};
    engine::Sprite* _frame = nullptr;
    engine::Sprite* _title = nullptr;
    engine::Button* _close = nullptr;
    bool _leaving = false;
};
