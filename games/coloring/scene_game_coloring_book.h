// The coloring book: one of six farm pictures (PlayState::current().coloringPicture, 1..6) to colour with two tools.
//
// Crayon mode lays round dots of the current colour, in three sizes, into a white drawing sheet that
// lies under the picture's outlines. Paint mode tints a whole shape of the picture: the picture is cut
// into white shapes that tile it under its outlines, and a tap tints the first shape (in index order)
// that has a non-transparent pixel under the finger; a tap outside every shape tints the background.
// The two modes are two separate pictures that keep their content across switches. The eraser colours
// white in either mode; clear empties both. Each tool has its own strip of the 36 palette colours.
// The camera saves the picture (games/common/picture_capture.h) and OK opens the book again on the
// same picture. Main thread.
#pragma once

#include <array>
#include <string>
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

class SceneGameColoringBook : public LumoScreen, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    enum Target { TARGET_MENU = 1, TARGET_PICKER = 2, TARGET_AGAIN = 4 };
    static constexpr int kPictures = 6;
    static constexpr int kMaxShapes = 23;
    static constexpr int kPulseTag = 77;
    static constexpr double kFade = 0.2;

    // Shapes of each picture and the place of shape i, before the margin: (x + 50 + m, y + 30).
    static int shapeCount(int picture);
    static engine::Vec2 shapePlace(int picture, int shape);
    // Where the outlines sit, before the margin.
    static constexpr engine::Vec2 kLineArtPlace{562, 414};

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameColoringBook>(); }
    static engine::RefPtr<SceneGameColoringBook> create() { return createScreen<SceneGameColoringBook>(); }
    bool init();
    void onEnter() override;

    virtual void ButtonHomeCallback(engine::MenuItem& item);
    virtual void ButtonCameraCallback(engine::MenuItem& item);
    virtual void ButtonEraserCallback(engine::MenuItem& item);
    virtual void ButtonDotCallback(engine::MenuItem& item);
    virtual void ButtonDeleteCallback(engine::MenuItem& item);
    virtual void ButtonPilihGambarCallback(engine::MenuItem& item);
    virtual void ButtonSwitchCallback(engine::MenuItem& item);
    virtual void ArahKananCallback(engine::MenuItem& item);
    virtual void ArahKiriCallback(engine::MenuItem& item);
    virtual void ButtonOkCallback(engine::MenuItem& item);

    // Colour strips.
    size_t numberOfCells(engine::TableView& table) override;
    engine::Size cellSize(engine::TableView& table, size_t index) override;
    engine::RefPtr<engine::TableViewCell> cellAtIndex(engine::TableView& table, size_t index) override;
    void cellTouched(engine::TableView& table, engine::TableViewCell& cell) override;

    // Whether the shape's own picture has a non-transparent pixel at `point` (the shape sprite's space).
    virtual bool tapOnNonTransparent(int shape, engine::Vec2 point);
    static bool isZeroPixel(uint32_t pixel) { return pixel == 0; }

    void daftarGambar();
    void setPosisi();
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
    bool paintMode() const { return _paintMode; }
    bool eraserActive() const;
    bool dotPulseRunning() const;
    engine::Color3B currentColor() const { return _currentColor; }
    int crayonColorIndex() const { return _crayonIndex; }
    int paintColorIndex() const { return _paintIndex; }
    int picture() const { return _picture; }
    int shapes() const { return _shapeCount; }
    const std::string& shapePath(int i) const { return _shapePaths[size_t(i)]; }
    engine::Sprite* shapeSprite(int i) const { return _shapeSprites[size_t(i)]; }
    engine::Sprite* background() const { return _background; }
    engine::Sprite* lineArt() const { return _lineArt; }
    engine::RenderTexture* sheet() const { return _sheet; }
    engine::Sprite* brush() const { return _brush; }
    engine::TableView* crayonStrip() const { return _crayonStrip; }
    engine::TableView* paintStrip() const { return _paintStrip; }
    engine::Toggle* toolSwitch() const { return _switch; }
    engine::Toggle* dotSize() const { return _dot; }
    const drawing::PictureCapture& capture() const { return _capture; }

private:
    void addStrips();
    drawing::Entrance entrance() const;
    void addSparkles();
    void startPulse(engine::Node* button);
    void stopPulse(engine::Node* button);
    void setBrushPicture();
    // The strip on screen (the crayon strip first), or null.
    engine::TableView* shownStrip() const;
    void leave(int target);
    std::vector<drawing::CaptureMove> panelMoves(bool back) const;

    int _picture = 1;
    bool _paintMode = false;
    int _shapeCount = 0;
    std::array<std::string, kMaxShapes> _shapePaths;
    std::vector<engine::Sprite*> _shapeSprites;
    int _crayonIndex = 20, _paintIndex = 20;
    engine::Color3B _currentColor{255, 153, 51};

    engine::Sprite* _background = nullptr;
    engine::RenderTexture* _sheet = nullptr;
    engine::Sprite* _brush = nullptr;
    engine::Sprite* _lineArt = nullptr;
    engine::Sprite* _panelButton = nullptr;
    engine::Sprite* _panelCrayon = nullptr;
    engine::TableView* _crayonStrip = nullptr;
    engine::TableView* _paintStrip = nullptr;
    engine::ButtonMenu* _pageMenu = nullptr;
    engine::ParticleEmitter* _sparkles = nullptr;

    engine::Button* _home = nullptr;
    engine::Button* _camera = nullptr;
    engine::Button* _eraser = nullptr;
    engine::Toggle* _dot = nullptr;
    engine::Button* _delete = nullptr;
    engine::Button* _picker = nullptr;
    engine::Toggle* _switch = nullptr;
    engine::Button* _right = nullptr;
    engine::Button* _left = nullptr;

    drawing::PictureCapture _capture;
};
