// The picture picker of the coloring book, the coloring game's first screen: six thumbnails of the
// coloring pictures on a board. A tap on a thumbnail (from 0.6 s after the opening starts) opens the
// coloring book on that picture (PlayState::current().coloringPicture); the close button and the back
// key go back to the game chooser, even while the opening runs. The main theme plays on from the
// chooser; picking a picture stops it, since the book starts its own. Positions and timings are in
// scene_game_coloring_book_pilih_gambar_layout.h. Main thread.
#pragma once

#include <array>

#include "games/coloring/scene_game_coloring_book_pilih_gambar_layout.h"
#include "games/common/game_screen.h"

namespace engine {
class Sprite;
}  // namespace engine

class SceneGameColoringBookPilihGambar : public GameScreen {
public:
    static engine::RefPtr<engine::Scene> createScene() {
        return LumoScreen::createScene<SceneGameColoringBookPilihGambar>();
    }
    static engine::RefPtr<SceneGameColoringBookPilihGambar> create() {
        return createScreen<SceneGameColoringBookPilihGambar>();
    }
    // Where thumbnail n (1..6) stands, in stage coordinates.
    static engine::Vec2 thumbnailPlace(int n);

    bool init();
    void prepareEntrance() override;

    virtual void ButtonCloseCallback(engine::MenuItem& item);

    void playOpening() override;
    void afterOpening();

    // Takes a touch while picks are open; a touch on a thumbnail picks it.
    bool onTouchBegan(const engine::Touch& touch) override;

    engine::Sprite* thumbnail(int n) const { return _thumbnails[size_t(n - 1)]; }
    bool picksOpen() const { return _picksOpen; }

protected:
    void onBackPressed() override;

private:
    void pick(int n);

    std::array<engine::Sprite*, picture_picker_layout::kThumbnails> _thumbnails{};
    engine::Sprite* _frame = nullptr;
    engine::Sprite* _title = nullptr;
    engine::Button* _close = nullptr;
    // Thumbnails take a pick from the end of the opening until one is picked. This gate, not the
    // freeze flag, holds picks back: the close button and the back key work all along.
    bool _picksOpen = false;
};
