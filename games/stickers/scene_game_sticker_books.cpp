/*
 * Runs a play board where a finger either paints on a transparent sheet or drags placed stickers,
 * depending on which of two strips is visible. init builds the nodes and hides both strips;
 * playOpening sets _freeze, and afterOpening clears it and shows the brush strip, so touches on
 * the board and the tool buttons do nothing in between. Touches first pass _stroke, which admits
 * one finger, then reach the painting code and _drag, whose pick handler comes back to stickerAt.
 * _stickers lists raw pointers in placement order while the node tree keeps the sprites alive, so
 * a sticker has to leave both together, as clear does.
 */
#include "games/stickers/scene_game_sticker_books.h"

#include <algorithm>
#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/platform/random.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "games/common/drawing_palette.h"
#include "games/common/sparkle_trail.h"
#include "games/common/strip_cell.h"
#include "ui/game_table.h"
#include "ui/screen_table.h"

using namespace engine;
namespace layout = sticker_book_layout;

namespace {

// Cells count from 0 and the picture files from 1: cell 0 gives Sticker1.png and cell 9 gives
// Sticker10.png.
std::string stickerPath(int cell) {
    char path[96];
    std::snprintf(path, sizeof path, "gfx/SceneGameStickerBooks/Sticker%d.png", cell + 1);
    return path;
}

// A draw from the shared random engine as a fraction in [0, 1).
float unit() { return float(double(randomEngine()()) / 4294967296.0); }

}  // namespace

bool SceneGameStickerBooks::init() {
    if (!initGame(GameId::Stickers, "SceneGameStickerBooks")) return false;

    _background = drawing::addPicture(*this, "SceneGameStickerBooks/BG1.png", layout::kBoardCentre, layout::kBoardZ,
                                      "background");
    // Alpha 0 lets the background show wherever nothing has been painted; clear wipes the sheet
    // back to this same colour.
    _sheet = drawing::addSheet(*this, frameRect().size, layout::kBoardCentre, {0, 0, 0, 0}, layout::kBoardZ);
    _brush = drawing::addBrush(*this, "SceneGameColoringBooks/dot20.png", layout::kBrushZ);
    _panelBrush =
        drawing::addPicture(*this, "SceneGameStickerBooks/PanelBrush.png", layout::kPanelBrush, layout::kControlsZ);
    _panelButton =
        drawing::addPicture(*this, "SceneGameStickerBooks/PanelButton.png",
                            {leftEdge() + layout::kPanelButton.x, layout::kPanelButton.y}, layout::kControlsZ);
    addStrips();
    addTools();
    _sparkles = drawing::addSparkleTrail(*this, layout::kSparklesZ);
    // _pageMenu is dereferenced here, so addTools, which sets it, has to run first.
    _capture.create(*this, *_pageMenu, {.flash = {225, 225, 225, 150}, .flashZ = 5, .copyName = "SembaSticker"},
                    [this](MenuItem& item) { ButtonOkCallback(item); });

    _drag.setHandlers({
        .pick = [this](Vec2 world) -> Node* { return stickerAt(world); },
        // A sticker has no home on the board: it stays wherever it is let go on the board (off it, at
        // the board's nearest point), or where it is when the drag is cancelled.
        .dropped =
            [this](Node& sticker, Vec2) {
                sticker.setPosition(nearestOnBoard(sticker.position()));
                return true;
            },
        .goHome = [](Node&, Vec2) {},
        .centreOnMove = true,
    });

    // With both strips hidden there is no mode yet: nothing paints and stickerAt finds nothing
    // until afterOpening shows the brush strip.
    if (_brushStrip) _brushStrip->setVisible(false);
    if (_stickerStrip) _stickerStrip->setVisible(false);
    return true;
}

// addMenus has to come first, because the home and back buttons are handed the _pageMenu it
// returns. Those two take plain insets, while the buttons made by addButton take stage positions,
// which is why leftEdge() is added to the column for them.
void SceneGameStickerBooks::addTools() {
    _pageMenu = drawing::addMenus(*this, *_menu);
    ButtonMenu& tools = *_menu;
    const float column = leftEdge() + layout::kColumnInset;
    addHomeButton(layout::kColumnInset, layout::kHomeY, _pageMenu);
    addBackButton(layout::kBackButton.x, layout::kBackButton.y, _pageMenu);
    _camera = drawing::addButton(tools, this, &SceneGameStickerBooks::ButtonCameraCallback,
                                 "SceneGameStickerBooks/ButtonCamera1.png", "camera", {column, layout::kCameraY});
    _bg = drawing::addButton(tools, this, &SceneGameStickerBooks::ButtonBackgroundCallback,
                             "SceneGameStickerBooks/ButtonBG1.png", "backgroundButton", {column, layout::kBackgroundY});
    {
        auto brushItem = LumoRes::createButton("SceneGameStickerBooks/ButtonPilihan1.png");
        auto stickerItem = LumoRes::createButton("SceneGameStickerBooks/ButtonPilihan2.png");
        // Without both pictures there is no toggle and _switch stays null, which
        // ButtonModeCallback and panelMoves allow for.
        if (brushItem && stickerItem) {
            // The order fixes the meaning of the selected index: 0 is brush mode and 1 is sticker
            // mode, as ButtonModeCallback and panelMoves read it.
            auto toggle =
                Toggle::create({brushItem, stickerItem}, [this](MenuItem& item) { ButtonModeCallback(item); });
            toggle->setPosition(column, layout::kModeY);
            toggle->setName("modeSwitch");
            _switch = toggle.get();
            tools.addChild(toggle);
        }
    }
    _delete = drawing::addButton(tools, this, &SceneGameStickerBooks::ButtonDeleteCallback,
                                 "SceneGameStickerBooks/ButtonDelete1.png", "clear", {column, layout::kClearY});
    _right = drawing::addButton(tools, this, &SceneGameStickerBooks::ButtonRightCallback,
                                "SceneGameStickerBooks/ArahKanan1.png", "right", layout::kRightArrow);
    _left = drawing::addButton(tools, this, &SceneGameStickerBooks::ButtonLeftCallback,
                               "SceneGameStickerBooks/ArahKiri1.png", "left", layout::kLeftArrow);
}

void SceneGameStickerBooks::addStrips() {
    drawing::addStrip(*this, this, layout::kBrushStrip, _brushStrip);
    drawing::addStrip(*this, this, layout::kStickerStrip, _stickerStrip);
}

// prepareEntrance and playOpening both take their nodes from here, so what is put in place
// beforehand is exactly what the opening then moves. The pointers are read at each call, so init
// must have filled them.
drawing::Entrance SceneGameStickerBooks::entrance() const {
    return {_panelButton,
            {_panelBrush, _right, _left},
            {{homeButton(), layout::kHomeWait},
             {backButton(), layout::kBackWait},
             {_camera, layout::kCameraWait},
             {_switch, layout::kModeWait},
             {_bg, layout::kBackgroundWait},
             {_delete, layout::kClearWait}}};
}

void SceneGameStickerBooks::prepareEntrance() { drawing::placeForEntrance(entrance()); }

void SceneGameStickerBooks::playOpening() {
    playTheme();
    LumoAudio::playEffect("sfx/title_bermain2");
    // Set before the entrance starts, because afterOpening clears it; the other way round a
    // callback that came early would leave the board frozen.
    _freeze = true;
    drawing::runEntrance(*this, entrance(), [this] { afterOpening(); });
}

void SceneGameStickerBooks::afterOpening() {
    _freeze = false;
    if (_brushStrip) _brushStrip->setVisible(true);
}

// Only the left and bottom sides are bounded, and both limits are strict: with the left edge at 0,
// (150, 400) is off the board and (151, 400) is on it.
bool SceneGameStickerBooks::onBoard(Vec2 at) const {
    return at.x > leftEdge() + layout::kToolBand && at.y > layout::kToolBand;
}

// Each axis is clamped on its own. With a frame from (0, 0) to (1024, 768), a sticker let go at
// (40, 100) lands at (150, 160), since kStickerFloor is 180 - 20, and one at (600, 500) stays put.
// std::clamp needs its low bound no greater than its high one, so the frame must reach beyond both
// limits.
Vec2 SceneGameStickerBooks::nearestOnBoard(Vec2 at) const {
    const Rect frame = frameRect();
    return {std::clamp(at.x, frame.minX() + layout::kToolBand, frame.maxX()),
            std::clamp(at.y, layout::kStickerFloor, frame.maxY())};
}

// In brush mode this returns null, so the same _drag calls can be made in both modes without
// lifting a sticker. The list is searched from the back because later stickers are appended and
// lie over earlier ones.
Sprite* SceneGameStickerBooks::stickerAt(Vec2 world) const {
    if (!_stickerStrip || !_stickerStrip->isVisible()) return nullptr;
    for (auto sticker = _stickers.rbegin(); sticker != _stickers.rend(); ++sticker)
        if ((*sticker)->takesTouchAt(world)) return *sticker;
    return nullptr;
}

// The list holds no null, so when nothing is held the search runs to the end and gives -1; holding
// the third sticker placed gives 2.
int SceneGameStickerBooks::selectedSticker() const {
    const auto held = std::find(_stickers.begin(), _stickers.end(), _drag.held());
    return held == _stickers.end() ? -1 : int(held - _stickers.begin());
}

bool SceneGameStickerBooks::onTouchBegan(const Touch& touch) {
    // _freeze is tested first, so a finger that lands during the opening is not taken by _stroke
    // and cannot block later ones.
    if (_freeze || !_stroke.take(touch)) return false;
    const Vec2 at = stagePoint(touch);
    if (_brushStrip && _brushStrip->isVisible()) {
        // The board test uses the stage point, while painting gets the touch's own location; the
        // two are kept apart on purpose of coordinates, so don't swap them.
        if (_brushEnabled && onBoard(at) && _sheet && _brush)
            drawing::paintDot(*_sheet, *_brush, touch.location, _currentColor);
    } else {
        // A press outside brush mode turns the brush off; ButtonModeCallback turns it on again on
        // the way back.
        _brushEnabled = false;
    }
    _drag.press(touch);
    drawing::stopSparkles(_sparkles);
    return true;
}

void SceneGameStickerBooks::onTouchMoved(const Touch& touch) {
    if (!_stroke.owns(touch)) return;
    const Vec2 at = stagePoint(touch);
    drawing::trailSparkles(_sparkles, at);
    _drag.move(touch);
    if (_brushStrip && _brushStrip->isVisible() && onBoard(at) && _sheet && _brush) {
        // -1 means no loop is running, so the sound starts once per stroke, on the first move over
        // the board, and goes on until the finger lifts.
        if (_drawSound == -1) _drawSound = LumoAudio::playEffectLoop("sfx/draw");
        // Painting from the previous location to the current one joins the points of a fast finger
        // into a line.
        drawing::paintStroke(*_sheet, *_brush, touch.previousLocation, touch.location, _currentColor);
    }
}

void SceneGameStickerBooks::onTouchEnded(const Touch& touch) {
    // A finger that _stroke does not own stops here, so lifting a second finger ends neither the
    // stroke nor the drag.
    if (!_stroke.release(touch)) return;
    drawing::stopSparkles(_sparkles);
    _drag.lift(touch);
    stopDrawSound();
}

// Can be called when nothing plays. Resetting the handle lets the next stroke start a loop of its
// own.
void SceneGameStickerBooks::stopDrawSound() {
    if (_drawSound != -1) LumoAudio::stop(_drawSound);
    _drawSound = -1;
}

void SceneGameStickerBooks::ButtonModeCallback(MenuItem&) {
    if (_freeze || !_switch) return;
    LumoAudio::playEffect("sfx/touch");
    // A sticker lifted by a tap is put down where it stands: the other mode neither drops nor paints it.
    _drag.cancel();
    // Entering sticker mode changes only which strip is visible; the brush colour is left for the
    // other branch to reset.
    if (_switch->selectedIndex() == 1) {
        if (_stickerStrip) _stickerStrip->setVisible(true);
        if (_brushStrip) _brushStrip->setVisible(false);
        return;
    }
    // Coming back to brush mode drops the colour chosen earlier. The index is set before reload,
    // because cellAtIndex marks the cell that equals _brushIndex; the offset then brings the strip
    // back to its starting place.
    _brushIndex = drawing::kStartColorIndex;
    _currentColor = drawing::paletteColor(_brushIndex);
    if (_brushStrip) {
        _brushStrip->reload();
        _brushStrip->setContentOffset({layout::kBrushStrip.offsetX, 0});
        _brushStrip->setVisible(true);
    }
    if (_stickerStrip) _stickerStrip->setVisible(false);
    // A press or a placed sticker in sticker mode has turned this off, and without it the first
    // touch would leave no dot.
    _brushEnabled = true;
}

void SceneGameStickerBooks::ButtonBackgroundCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/buttonbg");
    // Runs 1, 2, 3, 4, 5 and then 1 again.
    _backgroundNumber = _backgroundNumber >= kLastBackground ? kFirstBackground : _backgroundNumber + 1;
    char path[96];
    std::snprintf(path, sizeof path, "gfx/SceneGameStickerBooks/BG%d.png", _backgroundNumber);
    LumoRes::initSprite(_background, path, true);
}

void SceneGameStickerBooks::ButtonDeleteCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/sobek");
    clear();
}

void SceneGameStickerBooks::clear() {
    // Cleared stickers leave the board and the list, so that no invisible sticker can be dragged.
    _drag.cancel();
    // The sprites are taken off the tree while the list still points to them. Removal may free
    // them, so the list is emptied straight after and not read in between.
    for (Sprite* sticker : _stickers) sticker->removeFromParent();
    _stickers.clear();
    if (_sheet) _sheet->clear({0, 0, 0, 0});
}

void SceneGameStickerBooks::ButtonRightCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    if (_brushStrip && _brushStrip->isVisible()) {
        _brushStrip->reload();
        const float x = _brushStrip->contentOffset().x - layout::kBrushStep;
        // From the starting offset of -2400 the presses give -2800, -3200 and -3600, which is not
        // below the floor. The next would be -4000 and lands on -3620, where further presses stay.
        _brushStrip->setContentOffset({x < layout::kBrushFloor ? layout::kBrushEnd : x, 0});
    } else if (_stickerStrip && _stickerStrip->isVisible()) {
        drawing::scrollStrip(*_stickerStrip, -layout::kStickerStep, layout::kStickerEnd);
    }
}

// Offsets are zero or negative, so moving back adds the step, with 0, the start of the strip, as
// the limit for both strips.
void SceneGameStickerBooks::ButtonLeftCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    if (_brushStrip && _brushStrip->isVisible())
        drawing::scrollStrip(*_brushStrip, layout::kBrushStep, 0);
    else if (_stickerStrip && _stickerStrip->isVisible())
        drawing::scrollStrip(*_stickerStrip, layout::kStickerStep, 0);
}

// Both strips share this data source and are told apart by address. Any table other than
// _stickerStrip counts as the brush strip, which also holds while _stickerStrip is still null as
// the brush strip is being built.
size_t SceneGameStickerBooks::numberOfCells(TableView& table) {
    return &table == _stickerStrip ? size_t(kStickers) : size_t(drawing::kPaletteSize);
}

Size SceneGameStickerBooks::cellSize(TableView& table, size_t) {
    return &table == _stickerStrip ? layout::kStickerStrip.cell : layout::kBrushStrip.cell;
}

RefPtr<TableViewCell> SceneGameStickerBooks::cellAtIndex(TableView& table, size_t index) {
    if (&table == _stickerStrip)
        return drawing::pictureCell(table, stickerPath(int(index)), layout::kStickerCellPicture,
                                    layout::kStickerCellScale);
    // The mark is decided when the cell is made, so a change of _brushIndex shows only after the
    // strip is reloaded.
    return drawing::brushCell(table, index, int(index) == _brushIndex);
}

void SceneGameStickerBooks::cellTouched(TableView& table, TableViewCell& cell) {
    const int index = static_cast<int>(cell.index());
    LumoAudio::playEffect("sfx/touch");
    if (&table == _stickerStrip) {
        placeSticker(index);
        return;
    }
    _currentColor = drawing::paletteColor(index);
    // Must precede the reload, which rebuilds the cells and marks the one matching _brushIndex.
    _brushIndex = index;
    drawing::reloadInPlace(table);
    _brushEnabled = true;
}

void SceneGameStickerBooks::placeSticker(int cell) {
    // The cell also indexes kStickerScales below, which operator[] does not check.
    if (cell < 0 || cell >= kStickers) return;
    RefPtr<Sprite> sticker = Sprite::create(stickerPath(cell));
    if (!sticker) return;
    // The spread is a half-size: a centre of (512, 384) with a spread of (400, 200) gives low
    // (112, 184) and span (800, 400). Draws of 0.25 and 0.5 then put the sticker at (312, 384).
    const Vec2 low = layout::kBoardCentre - layout::kStickerSpread, span = layout::kStickerSpread * 2;
    // x takes the first draw and y the second, so an engine with the same seed gives the same
    // spots.
    const float x = unit(), y = unit();
    const Vec2 at{low.x + span.x * x, low.y + span.y * y};
    sticker->setPosition(at);
    sticker->setScale(0);
    sticker->setName("sticker");
    drawing::trailSparkles(_sparkles, at);
    ParticleEmitter* sparkles = _sparkles;
    // The back ease overshoots the cell's own scale and settles on it, which makes the pop; the
    // sparkles stop only once that has finished.
    sticker->runAction(sequence({easeBackOut(scaleTo(layout::kStickerPop, layout::kStickerScales[size_t(cell)])),
                                 call([sparkles] { drawing::stopSparkles(sparkles); })}));
    addChild(sticker, layout::kBoardZ);
    // The list keeps no reference of its own; the sprite outlives the local RefPtr because it has
    // just been added to the scene.
    _stickers.push_back(sticker.get());
    _brushEnabled = false;
}

void SceneGameStickerBooks::ButtonCameraCallback(MenuItem&) {
    // A press while a capture is under way is ignored, so the controls are not slid away twice.
    if (_freeze || _capture.started()) return;
    _drag.cancel();  // no glow of a lifted sticker in the picture
    _capture.start({_camera, _switch, _bg, _delete, _right, _left}, {_brushStrip, _stickerStrip});
    _capture.runSteps([this] { slideControlsAway(); }, [this] { capturePicture(); }, [this] { bringControlsBack(); });
    // The message runs on its own timer, 1 second from the press, and not as one of the capture's
    // steps.
    runAction(sequence({delay(layout::kMessageWait), call([this] { showSavedMessage(); })}));
}

// The offsets are the same both ways; the sign given to move by the callers turns them round. The
// left column goes left, the back button right and the bottom panel down with its arrows. Only the
// strip's move depends on back and on the mode, and a missing switch counts as brush mode.
std::vector<drawing::CaptureMove> SceneGameStickerBooks::panelMoves(bool back) const {
    constexpr float s = drawing::PictureCapture::kSlide;
    std::vector<drawing::CaptureMove> moves = {
        {_panelBrush, {0, -s}}, {_panelButton, {-s, 0}}, {homeButton(), {-s, 0}}, {_camera, {-s, 0}},
        {_switch, {-s, 0}},     {_bg, {-s, 0}},          {_delete, {-s, 0}},      {backButton(), {s, 0}},
        {_right, {0, -s}},      {_left, {0, -s}},
    };
    drawing::PictureCapture::addStripMove(moves, back, _brushStrip, _stickerStrip,
                                          _switch && _switch->selectedIndex() != 0);
    return moves;
}

void SceneGameStickerBooks::slideControlsAway() { drawing::PictureCapture::move(panelMoves(false), 1); }
void SceneGameStickerBooks::capturePicture() { _capture.capture(); }
void SceneGameStickerBooks::bringControlsBack() { drawing::PictureCapture::move(panelMoves(true), -1); }
void SceneGameStickerBooks::showSavedMessage() { _capture.showMessage(); }

// Opens the same screen anew instead of clearing this one, so colour, background and mode start
// from their defaults too.
void SceneGameStickerBooks::ButtonOkCallback(MenuItem&) { leave("stickers", layout::kAgainFade, Music::KeepPlaying); }
void SceneGameStickerBooks::onHomePressed() { leave("menu", layout::kMenuFade, Music::KeepPlaying); }
void SceneGameStickerBooks::onBackPressed() { leave("chooser", layout::kChooserFade); }
// The drawing loop stopped with every other effect.
void SceneGameStickerBooks::onLeaving(const std::string&) { _drawSound = -1; }

namespace {
// The constant exists for its initialiser, which enters the game in the table during static
// initialisation.
const bool listed =
    GameTable::add({GameId::Stickers, "stickers", 2, "Buku Stiker", "Sticker Books", false, GameTheme::Game},
                   [] { return SceneGameStickerBooks::createScene(); });
}  // namespace
