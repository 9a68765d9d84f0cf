// The sticker book: a free play board on one of five farm backgrounds. In brush mode the finger paints
// into a transparent sheet over the background in the 36 palette colours, with a looping drawing sound
// while it moves; in sticker mode a tap on the strip pops one of ten farm stickers in at a random spot,
// and the finger drags the topmost sticker under it. Clear empties the board (the background stays);
// the camera saves the picture (games/common/picture_capture.h) and OK opens a fresh board. Main thread.
#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/ui/table_view.h"
#include "games/common/board_parts.h"
#include "games/common/picture_capture.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class MenuItem;
class ParticleEmitter;
class RenderTexture;
class Scene;
class Sprite;
class Toggle;
}  // namespace engine

class SceneGameStickerBooks : public LumoScreen, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    enum Target { TARGET_MENU = 0, TARGET_CHOOSER = 2, TARGET_AGAIN = 3 };
    static constexpr int kFirstBackground = 1, kLastBackground = 5;
    static constexpr int kStickers = 10;
    static constexpr float kStickerScales[kStickers] = {1.0f, 0.5f, 0.8f, 0.5f, 0.5f, 0.5f, 0.8f, 0.8f, 0.5f, 0.8f};

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameStickerBooks>(); }
    static engine::RefPtr<SceneGameStickerBooks> create() { return createScreen<SceneGameStickerBooks>(); }
    bool init();
    void onEnter() override;

    virtual void ButtonHomeCallback(engine::MenuItem& item);
    virtual void ButtonCameraCallback(engine::MenuItem& item);
    virtual void ButtonBackCallback(engine::MenuItem& item);
    virtual void ButtonPilihanCallback(engine::MenuItem& item);
    virtual void ButtonBGCallback(engine::MenuItem& item);
    virtual void ButtonDeleteCallback(engine::MenuItem& item);
    virtual void PanelBrushArahKananCallback(engine::MenuItem& item);
    virtual void PanelBrushArahKiriCallback(engine::MenuItem& item);
    virtual void ButtonOkCallback(engine::MenuItem& item);

    size_t numberOfCells(engine::TableView& table) override;
    engine::Size cellSize(engine::TableView& table, size_t index) override;
    engine::RefPtr<engine::TableViewCell> cellAtIndex(engine::TableView& table, size_t index) override;
    void cellTouched(engine::TableView& table, engine::TableViewCell& cell) override;

    void clear();
    void playOpening();
    void afterOpening();
    void playClosing();
    void afterClosing();
    void unfreeze() { _freeze = false; }
    void panelHide();
    void capturing();
    void panelBack();
    void closeAds();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

    // State, for tests and tools.
    bool brushEnabled() const { return _brushEnabled; }
    int backgroundNumber() const { return _backgroundNumber; }
    int brushColorIndex() const { return _brushIndex; }
    engine::Color3B currentColor() const { return _currentColor; }
    const std::vector<engine::Sprite*>& stickers() const { return _stickers; }
    int selectedSticker() const { return _selected; }
    int drawSound() const { return _drawSound; }
    engine::Sprite* background() const { return _background; }
    engine::RenderTexture* sheet() const { return _sheet; }
    engine::TableView* brushStrip() const { return _brushStrip; }
    engine::TableView* stickerStrip() const { return _stickerStrip; }
    engine::Toggle* modeSwitch() const { return _switch; }
    const drawing::PictureCapture& capture() const { return _capture; }

private:
    void addStrips();
    drawing::Entrance entrance() const;
    void placeSticker(int cell);
    void leave(int target);
    void stopDrawSound();
    std::vector<drawing::CaptureMove> panelMoves(bool back) const;

    bool _brushEnabled = true;
    int _backgroundNumber = kFirstBackground;
    int _brushIndex = 20;
    engine::Color3B _currentColor{255, 153, 51};
    std::vector<engine::Sprite*> _stickers;
    int _selected = -1;
    int _drawSound = -1;
    bool _leaving = false;

    engine::Sprite* _background = nullptr;
    engine::RenderTexture* _sheet = nullptr;
    engine::Sprite* _brush = nullptr;
    engine::Sprite* _panelBrush = nullptr;
    engine::Sprite* _panelButton = nullptr;
    engine::TableView* _brushStrip = nullptr;
    engine::TableView* _stickerStrip = nullptr;
    engine::ButtonMenu* _pageMenu = nullptr;
    engine::ParticleEmitter* _sparkles = nullptr;

    engine::Button* _home = nullptr;
    engine::Button* _back = nullptr;
    engine::Button* _camera = nullptr;
    engine::Button* _bg = nullptr;
    engine::Toggle* _switch = nullptr;
    engine::Button* _delete = nullptr;
    engine::Button* _right = nullptr;
    engine::Button* _left = nullptr;

    drawing::PictureCapture _capture;
};
