// The sticker book: a free play board on one of five farm backgrounds. In brush mode the finger paints
// into a transparent sheet over the background in the 36 palette colours, with a looping drawing sound
// while it moves; in sticker mode a tap on the strip pops one of ten farm stickers in at a random spot,
// and the finger drags the topmost sticker under it (through the game's drag: the finger that picked a
// sticker up owns it, its centre follows that finger from the first move, and it stays where it is let
// go, or at the board's nearest point when let go off it; a tap lifts it and the next tap puts it
// there). One finger at a time paints or drags; the
// others are ignored until it lifts. Clear empties the board (the background stays); the camera saves
// the picture (games/common/picture_capture.h) and OK opens a fresh board. Positions and timings are in
// scene_game_sticker_books_layout.h. Main thread.
#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/ui/table_view.h"
#include "games/common/board_parts.h"
#include "games/common/brush_stroke.h"
#include "games/common/game_screen.h"
#include "games/common/picture_capture.h"
#include "games/stickers/scene_game_sticker_books_layout.h"

namespace engine {
class ParticleEmitter;
class RenderTexture;
class Sprite;
class Toggle;
}  // namespace engine

class SceneGameStickerBooks : public GameScreen, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kFirstBackground = sticker_book_layout::kFirstBackground;
    static constexpr int kLastBackground = sticker_book_layout::kLastBackground;
    static constexpr int kStickers = sticker_book_layout::kStickers;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameStickerBooks>(); }
    static engine::RefPtr<SceneGameStickerBooks> create() { return createScreen<SceneGameStickerBooks>(); }
    bool init();
    void prepareEntrance() override;

    virtual void ButtonCameraCallback(engine::MenuItem& item);
    virtual void ButtonModeCallback(engine::MenuItem& item);
    virtual void ButtonBackgroundCallback(engine::MenuItem& item);
    virtual void ButtonDeleteCallback(engine::MenuItem& item);
    virtual void ButtonRightCallback(engine::MenuItem& item);
    virtual void ButtonLeftCallback(engine::MenuItem& item);
    virtual void ButtonOkCallback(engine::MenuItem& item);

    size_t numberOfCells(engine::TableView& table) override;
    engine::Size cellSize(engine::TableView& table, size_t index) override;
    engine::RefPtr<engine::TableViewCell> cellAtIndex(engine::TableView& table, size_t index) override;
    void cellTouched(engine::TableView& table, engine::TableViewCell& cell) override;

    void clear();
    void playOpening() override;
    void afterOpening();
    // The capture's steps (the camera press runs them in turn).
    void slideControlsAway();
    void capturePicture();
    void bringControlsBack();
    void showSavedMessage();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // State, for tests and tools.
    bool brushEnabled() const { return _brushEnabled; }
    int backgroundNumber() const { return _backgroundNumber; }
    int brushColorIndex() const { return _brushIndex; }
    engine::Color3B currentColor() const { return _currentColor; }
    const std::vector<engine::Sprite*>& stickers() const { return _stickers; }
    // The index of the sticker being dragged, -1 when none.
    int selectedSticker() const;
    const Drag& stickerDrag() const { return _drag; }
    int drawSound() const { return _drawSound; }
    engine::Sprite* background() const { return _background; }
    engine::RenderTexture* sheet() const { return _sheet; }
    engine::TableView* brushStrip() const { return _brushStrip; }
    engine::TableView* stickerStrip() const { return _stickerStrip; }
    engine::Toggle* modeSwitch() const { return _switch; }
    const drawing::PictureCapture& capture() const { return _capture; }

protected:
    void onHomePressed() override;
    void onBackPressed() override;
    void onLeaving(const std::string& screen) override;

private:
    void addTools();
    void addStrips();
    drawing::Entrance entrance() const;
    // The topmost sticker a touch (world point) lands on while the sticker strip is shown, or null; a
    // sticker still at scale 0, just placed, takes no touch.
    engine::Sprite* stickerAt(engine::Vec2 world) const;
    // Whether a stage point lies off the button column and the bottom panel, where painting happens.
    bool onBoard(engine::Vec2 at) const;
    // Where a sticker let go at a stage point lands: the point itself on the board, else the board's
    // nearest point inside the frame and above the strips.
    engine::Vec2 nearestOnBoard(engine::Vec2 at) const;
    void placeSticker(int cell);
    void stopDrawSound();
    std::vector<drawing::CaptureMove> panelMoves(bool back) const;

    bool _brushEnabled = true;
    int _backgroundNumber = kFirstBackground;
    int _brushIndex = drawing::kStartColorIndex;
    engine::Color3B _currentColor = drawing::paletteColor(drawing::kStartColorIndex);
    std::vector<engine::Sprite*> _stickers;
    drawing::StrokeFinger _stroke;
    int _drawSound = -1;

    engine::Sprite* _background = nullptr;
    engine::RenderTexture* _sheet = nullptr;
    engine::Sprite* _brush = nullptr;
    engine::Sprite* _panelBrush = nullptr;
    engine::Sprite* _panelButton = nullptr;
    engine::TableView* _brushStrip = nullptr;
    engine::TableView* _stickerStrip = nullptr;
    engine::ButtonMenu* _pageMenu = nullptr;
    engine::ParticleEmitter* _sparkles = nullptr;

    engine::Button* _camera = nullptr;
    engine::Button* _bg = nullptr;
    engine::Toggle* _switch = nullptr;
    engine::Button* _delete = nullptr;
    engine::Button* _right = nullptr;
    engine::Button* _left = nullptr;

    drawing::PictureCapture _capture;
};
