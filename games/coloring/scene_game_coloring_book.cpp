/*
 * Builds and runs a picture-coloring screen with two ways to color: a crayon that draws on a
 * sheet, and a paint mode that tints whole shapes. Setup creates the nodes and leaves input frozen
 * through the entrance animation; afterwards touches go to the sheet or the shapes depending on
 * _paintMode. The buttons and the two color strips steer touches through shared state:
 * _currentColor, _paintMode, the chosen index of either strip, and the pulse action, which also
 * marks the eraser as active. The camera button slides the controls off, captures the picture and
 * slides them back. Many nodes may be null when their picture is missing, so handlers test them
 * before use.
 */
#include "games/coloring/scene_game_coloring_book.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "games/common/drawing_palette.h"
#include "games/common/sparkle_trail.h"
#include "games/common/strip_cell.h"
#include "ui/screen_table.h"

using namespace engine;
namespace layout = coloring_book_layout;

namespace {

constexpr const char* kFolder = "gfx/SceneGameColoringBooks/";

std::string lineArtPath(int picture) { return std::string(kFolder) + "Line" + std::to_string(picture) + ".png"; }

}  // namespace

// Pictures count from 1 while the table counts from 0, so picture 1 reads entry 0. A number
// outside 1 to kPictures gives 0, which init() takes to mean that the picture does not exist.
int SceneGameColoringBook::shapeCount(int picture) {
    return picture >= 1 && picture <= kPictures ? layout::kShapes[size_t(picture - 1)].count : 0;
}

// Shapes count from 0 here, unlike pictures. The one range test covers both arguments: a bad
// picture has a count of 0, so no shape index can pass it and the table is not read.
Vec2 SceneGameColoringBook::shapePlace(int picture, int shape) {
    if (shape < 0 || shape >= shapeCount(picture)) return {};
    return layout::kShapes[size_t(picture - 1)].places[shape] + layout::kShapeOffset;
}

// The order matters: the picture number must be settled before the shape paths are listed, the
// paths before the sprites, and addTools() must have made the page menu before the capture is
// given it.
bool SceneGameColoringBook::init() {
    if (!initGame(GameId::Coloring, "SceneGameColoringBook")) return false;
    _picture = PlayState::current().coloringPicture;
    if (shapeCount(_picture) == 0) {
        log("coloring", "picture %d does not exist; showing picture 1", _picture);
        _picture = 1;
    }
    holdPictures({lineArtPath(_picture)});  // shown by the opening, decoded now under the fade

    _background = drawing::addPicture(*this, "SceneGameColoringBooks/Background.png", layout::kBoardCentre,
                                      layout::kBackgroundZ, "background");
    // Sets _shapeCount and _shapePaths, which the loop below reads.
    listShapePaths();
    for (int i = 0; i < _shapeCount; ++i) {
        RefPtr<Sprite> shape = Sprite::create(_shapePaths[size_t(i)]);
        // The blank sprite also keeps the list complete, so an index in _shapeSprites still
        // matches the same index in _shapePaths and in the layout table.
        if (!shape) shape = Sprite::create();  // a missing picture (logged by the cache) takes no taps
        shape->setName("shape" + std::to_string(i + 1));
        // The screen starts in crayon mode, where the sheet is shown instead of the shapes;
        // ButtonSwitchCallback() swaps the two.
        shape->setVisible(false);
        _shapeSprites.push_back(shape.get());
        addChild(shape, layout::kShapeZ);
    }
    placeShapes();

    _sheet = drawing::addSheet(*this, {frameRect().size.width, layout::kSheetHeight}, layout::kBoardCentre,
                               {255, 255, 255, 255}, layout::kSheetZ);
    _brush = drawing::addBrush(*this, "SceneGameColoringBooks/dot10.png", layout::kSheetZ);
    // Left without a picture for now; playOpening() gives it the line art.
    auto lineArt = Sprite::create();
    lineArt->setPosition(layout::kLineArtPlace);
    lineArt->setName("lineArt");
    _lineArt = lineArt.get();
    addChild(lineArt, layout::kSheetZ);

    _panelButton =
        drawing::addPicture(*this, "SceneGameColoringBooks/PanelButton.png",
                            {leftEdge() + layout::kPanelButton.x, layout::kPanelButton.y}, layout::kControlsZ);
    _panelCrayon =
        drawing::addPicture(*this, "SceneGameColoringBooks/PanelCrayon.png", layout::kPanelCrayon, layout::kControlsZ);
    addStrips();
    addTools();
    _sparkles = drawing::addSparkleTrail(*this, layout::kSparklesZ);
    _capture.create(*this, *_pageMenu, {.flash = {255, 255, 255, 255}, .flashZ = 3, .copyName = "SembaColoring"},
                    [this](MenuItem& item) { ButtonOkCallback(item); });

    // Both strips stay hidden through the entrance. afterOpening() shows the crayon strip, and the
    // paint strip waits for the tool switch.
    if (_crayonStrip) _crayonStrip->setVisible(false);
    if (_paintStrip) _paintStrip->setVisible(false);
    return true;
}

void SceneGameColoringBook::addTools() {
    // The screen's own menu is the tool menu; home, OK and the picker button sit in the page menu above.
    _pageMenu = drawing::addMenus(*this, *_menu);
    ButtonMenu& tools = *_menu;
    const float column = leftEdge() + layout::kColumnInset;
    addHomeButton(layout::kColumnInset, layout::kHomeY, _pageMenu);
    _camera = drawing::addButton(tools, this, &SceneGameColoringBook::ButtonCameraCallback,
                                 "SceneGameColoringBooks/ButtonCamera1.png", "camera", {column, layout::kCameraY});
    _eraser = drawing::addButton(tools, this, &SceneGameColoringBook::ButtonEraserCallback,
                                 "SceneGameColoringBooks/ButtonEraser1.png", "eraser", {column, layout::kEraserY});
    {
        std::vector<RefPtr<Button>> items;
        for (const char* picture : {"Button0.png", "Button1.png", "Button2.png"})
            if (auto item = LumoRes::createButton(std::string("SceneGameColoringBooks/") + picture))
                items.push_back(item);
        // The toggle is made only when all three pictures loaded, because setBrushPicture() turns
        // the selected index straight into a dot size. With one missing, the later buttons would
        // move down an index and choose the wrong dot.
        if (items.size() == 3) {
            auto toggle = Toggle::create(items, [this](MenuItem& item) { ButtonDotCallback(item); });
            toggle->setPosition(column, layout::kDotY);
            toggle->setName("dotSize");
            _dot = toggle.get();
            tools.addChild(toggle);
        }
    }
    _delete = drawing::addButton(tools, this, &SceneGameColoringBook::ButtonDeleteCallback,
                                 "SceneGameColoringBooks/ButtonDelete1.png", "clear", {column, layout::kClearY});
    // Takes the same way out as the back key, so both lead to the picture choice.
    if (auto picker = LumoRes::createButton("SceneGameColoringBooks/ButtonPilihGambar1.png",
                                            [this](MenuItem&) { onBackPressed(); })) {
        picker->setPosition(rightEdge() - layout::kPickerButton.x, layout::kPickerButton.y);
        picker->setName("picker");
        _picker = picker.get();
        _pageMenu->addChild(picker);
    }
    {
        // The order of the two items fixes the meaning of the switch's index: 0 is crayon mode and
        // 1 is paint mode, as read by ButtonSwitchCallback(), ButtonDotCallback() and
        // panelMoves(). Index 0 therefore shows the brush button while the crayon is in use.
        auto brushItem = LumoRes::createButton("SceneGameColoringBooks/ButtonBrush1.png");
        auto crayonItem = LumoRes::createButton("SceneGameColoringBooks/ButtonCrayon1.png");
        if (brushItem && crayonItem) {
            auto brushDown = LumoRes::createSprite("SceneGameColoringBooks/ButtonBrush2.png");
            auto crayonDown = LumoRes::createSprite("SceneGameColoringBooks/ButtonCrayon2.png");
            if (brushDown) brushItem->setPressedImage(brushDown);
            if (crayonDown) crayonItem->setPressedImage(crayonDown);
            auto toggle =
                Toggle::create({brushItem, crayonItem}, [this](MenuItem& item) { ButtonSwitchCallback(item); });
            toggle->setPosition(layout::kToolSwitch);
            toggle->setName("toolSwitch");
            _switch = toggle.get();
            tools.addChild(toggle);
        }
    }
    _right = drawing::addButton(tools, this, &SceneGameColoringBook::ButtonRightCallback,
                                "SceneGameColoringBooks/ArahKanan1.png", "right", layout::kRightArrow);
    _left = drawing::addButton(tools, this, &SceneGameColoringBook::ButtonLeftCallback,
                               "SceneGameColoringBooks/ArahKiri1.png", "left", layout::kLeftArrow);
}

void SceneGameColoringBook::addStrips() {
    drawing::addStrip(*this, this, layout::kCrayonStrip, _crayonStrip);
    drawing::addStrip(*this, this, layout::kPaintStrip, _paintStrip);
}

// Used both to place the controls before the entrance and to run it, so the two work from the same
// pieces. It must be called after init() has filled the node pointers.
drawing::Entrance SceneGameColoringBook::entrance() const {
    return {_panelButton,
            {_panelCrayon, _right, _left},
            {{homeButton(), layout::kHomeWait},
             {_camera, layout::kCameraWait},
             {_picker, layout::kPickerWait},
             {_dot, layout::kDotWait},
             {_delete, layout::kClearWait},
             {_eraser, layout::kEraserWait},
             {_switch, layout::kSwitchWait}}};
}

// File names count shapes from 1: for picture 3, index 0 becomes
// gfx/SceneGameColoringBooks/Line3Shape1.png.
void SceneGameColoringBook::listShapePaths() {
    _shapeCount = shapeCount(_picture);
    for (int i = 0; i < _shapeCount; ++i) {
        // Ample room: the folder takes 27 characters, and even two ten-digit numbers would bring
        // the whole path to only 60.
        char path[96];
        std::snprintf(path, sizeof path, "%sLine%dShape%d.png", kFolder, _picture, i + 1);
        _shapePaths[size_t(i)] = path;
    }
}

void SceneGameColoringBook::placeShapes() {
    for (int i = 0; i < _shapeCount && i < int(_shapeSprites.size()); ++i)
        _shapeSprites[size_t(i)]->setPosition(shapePlace(_picture, i));
}

void SceneGameColoringBook::prepareEntrance() { drawing::placeForEntrance(entrance()); }

// Input is frozen before the entrance starts and freed by afterOpening() when it ends, so no tap
// can draw or press a tool while the controls are still moving.
void SceneGameColoringBook::playOpening() {
    playTheme();
    LumoAudio::playEffect("sfx/title_bermain1");
    _freeze = true;
    LumoRes::initSprite(_lineArt, lineArtPath(_picture), true);
    drawing::runEntrance(*this, entrance(), [this] { afterOpening(); });
}

void SceneGameColoringBook::afterOpening() {
    _freeze = false;
    if (_crayonStrip) _crayonStrip->setVisible(true);
    startPulse(_dot);
}

// One cycle is four steps: shrink, back to full size, shrink, back. It does not look for a pulse
// already running, so callers either stop the old one first or check that there is none; otherwise
// two would scale the same button.
void SceneGameColoringBook::startPulse(Node* button) {
    if (!button) return;
    constexpr double t = layout::kPulseStep;
    constexpr float low = layout::kPulseScale;
    auto pulse = repeatForever(sequence({scaleTo(t, low), scaleTo(t, 1), scaleTo(t, low), scaleTo(t, 1)}));
    // The tag is what eraserActive() and dotPulseRunning() look for, so it carries state and not
    // just looks.
    pulse->setTag(kPulseTag);
    button->runAction(pulse);
}

// Ends all actions on the button, not only the pulse. The scale is reset because the pulse may be
// cut off while the button is shrunk. On the eraser this also switches erasing off, since
// eraserActive() looks for the pulse.
void SceneGameColoringBook::stopPulse(Node* button) {
    if (!button) return;
    button->stopAllActions();
    button->setScale(1);
}

// There is no separate eraser flag: the eraser is active exactly while its button pulses. Changing
// how the pulse is started or stopped changes the tool's state as well.
bool SceneGameColoringBook::eraserActive() const { return _eraser && _eraser->actionByTag(kPulseTag); }
bool SceneGameColoringBook::dotPulseRunning() const { return _dot && _dot->actionByTag(kPulseTag); }

// Index 0, 1 or 2 of the dot toggle picks the 10, 20 or 30 picture; a larger index falls back to
// the last.
void SceneGameColoringBook::setBrushPicture() {
    if (!_brush || !_dot) return;
    static const char* const kDots[] = {"dot10.png", "dot20.png", "dot30.png"};
    LumoRes::initSprite(_brush, std::string(kFolder) + kDots[std::min<size_t>(_dot->selectedIndex(), 2)], true);
}

// Tests a point given in the picture's own pixels, with the origin at the bottom left. A shape
// without a texture is never hit.
bool SceneGameColoringBook::tapOnNonTransparent(int shape, Vec2 point) {
    if (shape < 0 || shape >= int(_shapeSprites.size())) return false;
    // The sprite's picture is the shape's decoded image file, so its pixels answer the test.
    const Texture* image = _shapeSprites[size_t(shape)]->texture();
    if (!image) return false;
    const int w = image->width(), h = image->height();
    // Written as a negated "inside" test so that a NaN coordinate, for which every comparison is
    // false, is refused too.
    if (!(point.x >= 0 && point.y >= 0 && point.x <= float(w) && point.y <= float(h))) return false;
    // Rows are stored from the top; the point's y runs upwards. Points on the far edges take the last
    // column or row, so the read always stays inside the image.
    const int column = std::min(static_cast<int>(point.x), w - 1);
    // For a picture 100 high, y = 100 gives row 0, y = 30 gives row 70, and y = 0 gives 100, which
    // is clamped to 99.
    const int row = std::clamp(static_cast<int>(float(h) - point.y), 0, h - 1);
    return !isZeroPixel(image->pixels()[size_t(row) * size_t(w) + size_t(column)]);
}

bool SceneGameColoringBook::onPanels(Vec2 world) const {
    return (_panelButton && _panelButton->takesTouchAt(world)) || (_panelCrayon && _panelCrayon->takesTouchAt(world));
}

// Returning false declines the touch; returning true keeps it, even where nothing is painted.
bool SceneGameColoringBook::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    const Vec2 at = stagePoint(touch);
    // The panels are tested first, so a touch on them never claims the stroke.
    if (onPanels(touch.location) || !_stroke.take(touch)) return false;
    // A touch in the left or bottom band paints nothing at once but has already claimed the
    // stroke, so in crayon mode dragging it out onto the board still draws.
    if (at.x <= leftEdge() + layout::kToolBand || at.y <= layout::kToolBand) return true;
    if (_paintMode) {
        const Color3B color = eraserActive() ? drawing::kWhite : _currentColor;
        // The first shape in list order with a solid pixel under the finger takes the color, and
        // the search ends there. A tap on a transparent part of one shape's rectangle goes on to
        // the next shape.
        for (int i = 0; i < int(_shapeSprites.size()); ++i) {
            Sprite* shape = _shapeSprites[size_t(i)];
            const std::optional<Vec2> point = shape->touchPoint(touch.location);
            if (!point || !tapOnNonTransparent(i, *point)) continue;
            LumoAudio::playEffect("sfx/cat");
            shape->setColor(color);
            return true;
        }
        // Reached only when no shape was hit, so the background acts as one last large shape.
        if (_background && _background->takesTouchAt(touch.location)) {
            LumoAudio::playEffect("sfx/cat");
            _background->setColor(_currentColor);
        }
        return true;
    }
    // Marks the sheet right away, so a tap without any movement still leaves a dot.
    if (_sheet && _brush) drawing::paintDot(*_sheet, *_brush, touch.location, _currentColor);
    return true;
}

void SceneGameColoringBook::onTouchMoved(const Touch& touch) {
    // Other fingers are ignored; only the touch that claimed the stroke in onTouchBegan() may
    // draw.
    if (!_stroke.owns(touch)) return;
    const Vec2 at = stagePoint(touch);
    // Comes before the tests below, so the sparkles follow the finger in paint mode and over the
    // panels too, where no line is drawn.
    drawing::trailSparkles(_sparkles, at);
    if (onPanels(touch.location) || _paintMode || !_sheet || !_brush) return;
    drawing::paintStroke(*_sheet, *_brush, touch.previousLocation, touch.location, _currentColor);
}

void SceneGameColoringBook::onTouchEnded(const Touch& touch) {
    // Only the end of the owning touch stops the sparkles; lifting another finger leaves them
    // running.
    if (_stroke.release(touch)) drawing::stopSparkles(_sparkles);
}

void SceneGameColoringBook::onHomePressed() { leave("menu", layout::kFade); }
void SceneGameColoringBook::onBackPressed() { leave("coloring_pick", layout::kFade); }

// Erasing is coloring in white: on the sheet it matches the white that ButtonDeleteCallback()
// clears to, and in paint mode it turns a shape white. The mode is left as it is, and a second
// press keeps the eraser on.
void SceneGameColoringBook::ButtonEraserCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    if (!eraserActive()) {
        stopPulse(_dot);
        startPulse(_eraser);
    }
    _currentColor = drawing::kWhite;
}

// Choosing a dot size always returns to the crayon: the color comes back from the crayon strip's
// index, so a white left by the eraser is dropped, and paint mode ends.
void SceneGameColoringBook::ButtonDotCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    _currentColor = drawing::paletteColor(_crayonIndex);
    _paintMode = false;
    setBrushPicture();
    if (eraserActive()) stopPulse(_eraser);
    if (!dotPulseRunning()) startPulse(_dot);
    if (_switch && _switch->selectedIndex() == 1) {
        _switch->setSelectedIndex(0);
        // The handler is called directly so that the strips, the sheet and the shapes change along
        // with the switch's index.
        ButtonSwitchCallback(*_switch);
    }
}

// Brings everything in line with the switch's current index. Each mode keeps its own chosen color
// index, so switching back restores the color last picked there. The sheet and the shapes are only
// hidden, not cleared, so work done in the other mode survives.
void SceneGameColoringBook::ButtonSwitchCallback(MenuItem&) {
    if (_freeze || !_switch) return;
    LumoAudio::playEffect("sfx/touch");
    if (_switch->selectedIndex() == 0) {
        _currentColor = drawing::paletteColor(_crayonIndex);
        _paintMode = false;
        stopPulse(_eraser);
        if (_paintStrip) _paintStrip->setVisible(false);
        if (_crayonStrip) _crayonStrip->setVisible(true);
        if (_sheet) _sheet->setVisible(true);
        for (Sprite* shape : _shapeSprites) shape->setVisible(false);
        setBrushPicture();
        // Stopped first because the pulse may already be running, for instance when
        // ButtonDotCallback() has just started it.
        stopPulse(_dot);
        startPulse(_dot);
    } else {
        _currentColor = drawing::paletteColor(_paintIndex);
        _paintMode = true;
        stopPulse(_dot);
        stopPulse(_eraser);
        if (_paintStrip) _paintStrip->setVisible(true);
        if (_crayonStrip) _crayonStrip->setVisible(false);
        if (_sheet) _sheet->setVisible(false);
        for (Sprite* shape : _shapeSprites) shape->setVisible(true);
    }
}

// Wipes the work of both modes, including the one that is hidden now. The chosen color and tool
// stay as they are.
void SceneGameColoringBook::ButtonDeleteCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/sobek");
    if (_sheet) _sheet->clear({255, 255, 255, 255});
    for (Sprite* shape : _shapeSprites) shape->setColor(drawing::kWhite);
    if (_background) _background->setColor(drawing::kWhite);
    if (auto trash = LumoRes::createSprite("SceneGameColoringBooks/Sampah.png")) {
        trash->setPosition(layout::kBoardCentre);
        trash->setScale(0);
        trash->setName("trash");
        // Without a clear button the trash flies to the spot where addTools() would have placed
        // it.
        const Vec2 target = _delete ? _delete->position() : Vec2(leftEdge() + layout::kColumnInset, layout::kClearY);
        // The trash grows with a slight overshoot, then jumps to the target while it shrinks, and
        // finally removes itself, so repeated presses leave no sprites behind.
        trash->runAction(
            sequence({easeBackOut(scaleTo(layout::kTrashGrow, layout::kTrashScale)),
                      together({easeBounceOut(jumpTo(layout::kTrashJump, target, layout::kTrashJumpHeight, 1)),
                                scaleTo(layout::kTrashJump, layout::kTrashEndScale)}),
                      removeSelf()}));
        addChild(trash, layout::kTrashZ);
    }
}

// Null while neither strip is visible; the arrow handlers then have nothing to scroll.
TableView* SceneGameColoringBook::shownStrip() const {
    if (_crayonStrip && _crayonStrip->isVisible()) return _crayonStrip;
    return _paintStrip && _paintStrip->isVisible() ? _paintStrip : nullptr;
}

void SceneGameColoringBook::ButtonRightCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    TableView* strip = shownStrip();
    if (!strip) return;
    // The strips have separate stops for scrolling right, whereas scrolling left ends at 0 for
    // both.
    const float stop = strip == _crayonStrip ? layout::kCrayonRightStop : layout::kPaintRightStop;
    drawing::scrollStrip(*strip, -layout::kArrowStep, stop);
}

void SceneGameColoringBook::ButtonLeftCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    if (TableView* strip = shownStrip()) drawing::scrollStrip(*strip, layout::kArrowStep, 0);
}

// Both strips offer the same palette, so one index means the same color in either.
size_t SceneGameColoringBook::numberOfCells(TableView&) { return drawing::kPaletteSize; }

Size SceneGameColoringBook::cellSize(TableView& table, size_t) {
    return &table == _crayonStrip ? layout::kCrayonStrip.cell : layout::kPaintStrip.cell;
}

// The chosen cell is drawn differently: a crayon stands at its own height, and a paint cell is
// told that it is chosen. Crayon files count from 1, so index 0 shows Crayon1.png.
RefPtr<TableViewCell> SceneGameColoringBook::cellAtIndex(TableView& table, size_t index) {
    if (&table != _crayonStrip) return drawing::brushCell(table, index, int(index) == _paintIndex);
    char path[96];
    std::snprintf(path, sizeof path, "gfx/SceneGameColoringBooks/Crayon%zu.png", index + 1);
    return drawing::pictureCell(
        table, path, {layout::kCrayonX, int(index) == _crayonIndex ? layout::kCrayonChosenY : layout::kCrayonOtherY});
}

// Picking a color also ends erasing. From the crayon strip the dot button takes the pulse over
// from the eraser; from the paint strip neither button pulses, as dot size plays no part in paint
// mode.
void SceneGameColoringBook::cellTouched(TableView& table, TableViewCell& cell) {
    const int index = static_cast<int>(cell.index());
    LumoAudio::playEffect("sfx/touch");
    _currentColor = drawing::paletteColor(index);
    if (&table == _crayonStrip) {
        if (eraserActive()) {
            stopPulse(_eraser);
            stopPulse(_dot);
            startPulse(_dot);
        }
        _crayonIndex = index;
        _paintMode = false;
    } else {
        stopPulse(_eraser);
        stopPulse(_dot);
        _paintIndex = index;
        _paintMode = true;
    }
    // Must follow the index change: the rebuilt cells read _crayonIndex or _paintIndex in
    // cellAtIndex() to show which one is chosen.
    drawing::reloadInPlace(table);
}

void SceneGameColoringBook::ButtonCameraCallback(MenuItem&) {
    // A capture already started blocks another, so the controls cannot be slid away twice.
    if (_freeze || _capture.started()) return;
    _capture.start({_camera, _eraser, _dot, _delete, _switch, _right, _left}, {_crayonStrip, _paintStrip});
    _capture.runSteps([this] { slideControlsAway(); }, [this] { capturePicture(); }, [this] { bringControlsBack(); });
}

// One list serves both directions: the callers pass 1 to slide away and -1 to return. Tools on the
// left go left, the picker goes right and the bottom controls go down.
std::vector<drawing::CaptureMove> SceneGameColoringBook::panelMoves(bool back) const {
    constexpr float s = drawing::PictureCapture::kSlide;
    constexpr Vec2 shift = layout::kCaptureShift;
    std::vector<drawing::CaptureMove> moves = {
        {_panelCrayon, {0, -s}}, {_panelButton, {-s, 0}}, {homeButton(), {-s, 0}}, {_camera, {-s, 0}},
        {_eraser, {-s, 0}},      {_dot, {-s, 0}},         {_delete, {-s, 0}},      {_picker, {s, 0}},
        {_switch, {0, -s}},      {_right, {0, -s}},       {_left, {0, -s}},        {_lineArt, shift},
        {_sheet, shift},
    };
    // The shapes get the same shift as the line art and the sheet, so colors and outlines stay
    // aligned in the captured picture.
    for (Sprite* shape : _shapeSprites) moves.push_back({shape, shift});
    drawing::PictureCapture::addStripMove(moves, back, _crayonStrip, _paintStrip,
                                          _switch && _switch->selectedIndex() == 1);
    return moves;
}

void SceneGameColoringBook::slideControlsAway() {
    for (Node* button : {static_cast<Node*>(_eraser), static_cast<Node*>(_dot)})
        if (button) button->stopAllActions();
    drawing::PictureCapture::move(panelMoves(false), 1);
}

void SceneGameColoringBook::capturePicture() { _capture.capture(); }

void SceneGameColoringBook::bringControlsBack() {
    drawing::PictureCapture::move(panelMoves(true), -1);
    // The message waits for the length of the slide, so it appears once the controls are back.
    runAction(sequence({delay(drawing::PictureCapture::kMove), call([this] { showSavedMessage(); })}));
}

void SceneGameColoringBook::showSavedMessage() { _capture.showMessage(); }

// Opens this same screen again under the name registered below, so the child gets a fresh picture
// while the music plays on.
void SceneGameColoringBook::ButtonOkCallback(MenuItem&) { leave("coloring", layout::kFade, Music::KeepPlaying); }

namespace {
// The constant exists for its side effect: its initializer enters the screen in the table at
// program start, and the scene itself is built only when the table calls the function.
const bool registered = ScreenTable::add("coloring", [] { return SceneGameColoringBook::createScene(); });
}  // namespace
