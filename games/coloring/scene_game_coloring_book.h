// The coloring book: one of six farm pictures (PlayState::current().coloringPicture, 1..6) to colour with two tools.
//
// Crayon mode lays round dots of the current colour, in three sizes, into a white drawing sheet that
// lies under the picture's outlines. Paint mode tints a whole shape of the picture: the picture is cut
// into white shapes that tile it under its outlines, and a tap tints the first shape (in index order)
// that has a non-transparent pixel under the finger; a tap outside every shape tints the background.
// The two modes are two separate pictures that keep their content across switches. The eraser colours
// white in either mode; clear empties both. Each tool has its own strip of the 36 palette colours.
// The camera saves the picture (games/common/picture_capture.h) and OK opens the book again on the
// same picture. Home leaves for the menu; the picture-picker button and the back key for the picker.
// A stroke belongs to the finger that started it. Positions and timings are in
// scene_game_coloring_book_layout.h. Main thread.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/ui/table_view.h"
#include "games/coloring/scene_game_coloring_book_layout.h"
#include "games/common/board_parts.h"
#include "games/common/brush_stroke.h"
#include "games/common/game_screen.h"
#include "games/common/picture_capture.h"

namespace engine {
class ParticleEmitter;
class RenderTexture;
class Sprite;
class Toggle;
}  // namespace engine

class SceneGameColoringBook : public GameScreen, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kPictures = coloring_book_layout::kPictures;
    static constexpr int kMaxShapes = coloring_book_layout::kMaxShapes;
    static constexpr int kPulseTag = 77;
    static constexpr engine::Vec2 kLineArtPlace = coloring_book_layout::kLineArtPlace;

    // Shapes of each picture and the place of shape i, in stage coordinates.
    static int shapeCount(int picture);
    static engine::Vec2 shapePlace(int picture, int shape);

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameColoringBook>(); }
    static engine::RefPtr<SceneGameColoringBook> create() { return createScreen<SceneGameColoringBook>(); }
    bool init();
    void prepareEntrance() override;

    virtual void ButtonCameraCallback(engine::MenuItem& item);
    virtual void ButtonEraserCallback(engine::MenuItem& item);
    virtual void ButtonDotCallback(engine::MenuItem& item);
    virtual void ButtonDeleteCallback(engine::MenuItem& item);
    virtual void ButtonSwitchCallback(engine::MenuItem& item);
    virtual void ButtonRightCallback(engine::MenuItem& item);
    virtual void ButtonLeftCallback(engine::MenuItem& item);
    virtual void ButtonOkCallback(engine::MenuItem& item);

    // Colour strips.
    size_t numberOfCells(engine::TableView& table) override;
    engine::Size cellSize(engine::TableView& table, size_t index) override;
    engine::RefPtr<engine::TableViewCell> cellAtIndex(engine::TableView& table, size_t index) override;
    void cellTouched(engine::TableView& table, engine::TableViewCell& cell) override;

    // Whether the shape's own picture has a non-transparent pixel at `point` (the shape sprite's space).
    virtual bool tapOnNonTransparent(int shape, engine::Vec2 point);
    static bool isZeroPixel(uint32_t pixel) { return pixel == 0; }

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

protected:
    void onHomePressed() override;
    void onBackPressed() override;

private:
    void listShapePaths();
    void placeShapes();
    void addTools();
    void addStrips();
    drawing::Entrance entrance() const;
    void startPulse(engine::Node* button);
    void stopPulse(engine::Node* button);
    void setBrushPicture();
    // Whether a touch (world point) lands on the left button panel or the colour panel.
    bool onPanels(engine::Vec2 world) const;
    // The strip on screen (the crayon strip first), or null.
    engine::TableView* shownStrip() const;
    std::vector<drawing::CaptureMove> panelMoves(bool back) const;

    int _picture = 1;
    bool _paintMode = false;
    int _shapeCount = 0;
    std::array<std::string, kMaxShapes> _shapePaths;
    std::vector<engine::Sprite*> _shapeSprites;
    int _crayonIndex = drawing::kStartColorIndex, _paintIndex = drawing::kStartColorIndex;
    engine::Color3B _currentColor = drawing::paletteColor(drawing::kStartColorIndex);
    drawing::StrokeFinger _stroke;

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
