#include "games/stickers/scene_game_sticker_books.h"

#include <algorithm>
#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/platform/random.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "games/common/board_parts.h"
#include "games/common/brush_stroke.h"
#include "games/common/drawing_palette.h"
#include "games/common/sparkle_trail.h"
#include "games/common/strip_cell.h"
#include "ui/game_table.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {

constexpr Size kStripView{500, 180};
constexpr Size kStickerCell{150, 180};
constexpr float kBrushStart = -2400;
constexpr float kToolBand = 150;

std::string stickerPath(int cell) {
    char path[96];
    std::snprintf(path, sizeof path, "gfx/SceneGameStickerBooks/Sticker%d.png", cell + 1);
    return path;
}

// A draw from the shared random engine as a fraction in [0, 1).
float unit() { return float(double(randomEngine()()) / 4294967296.0); }

}  // namespace

bool SceneGameStickerBooks::init() {
    if (!initScreen("SceneGameStickerBooks")) return false;
    const float m = _margin;
    _currentColor = drawing::paletteColor(drawing::kStartColorIndex);

    _background = drawing::addPicture(*this, "SceneGameStickerBooks/BG1.png", {512 + m, 384}, 0, "background");
    auto sheet =
        RenderTexture::create(static_cast<int>(GlobalVar::winSize.width), static_cast<int>(GlobalVar::winSize.height));
    sheet->setPosition(512 + m, 384);
    sheet->setName("sheet");
    _sheet = sheet.get();
    addChild(sheet, 0);
    if (auto brush = LumoRes::createSprite("SceneGameColoringBooks/dot20.png")) {
        brush->setVisible(false);
        brush->setName("brush");
        _brush = brush.get();
        addChild(brush, 2);
    }
    _panelBrush = drawing::addPicture(*this, "SceneGameStickerBooks/PanelBrush.png", {588 + m, 74}, 1);
    _panelButton = drawing::addPicture(*this, "SceneGameStickerBooks/PanelButton.png", {61, 384}, 1);
    addStrips();

    _pageMenu = drawing::addMenus(*this, *_menu);
    ButtonMenu& tools = *_menu;
    _home = drawing::addButton(*_pageMenu, this, &SceneGameStickerBooks::ButtonHomeCallback, "ButtonHome1.png", "home",
                               {59, 696});
    _back = drawing::addButton(*_pageMenu, this, &SceneGameStickerBooks::ButtonBackCallback, "ButtonBack1.png", "back",
                               {949 + 2 * m, 696});
    _camera = drawing::addButton(tools, this, &SceneGameStickerBooks::ButtonCameraCallback,
                                 "SceneGameStickerBooks/ButtonCamera1.png", "camera", {59, 558});
    _bg = drawing::addButton(tools, this, &SceneGameStickerBooks::ButtonBGCallback,
                             "SceneGameStickerBooks/ButtonBG1.png", "backgroundButton", {59, 450});
    {
        auto brushItem = LumoRes::createButton("SceneGameStickerBooks/ButtonPilihan1.png");
        auto stickerItem = LumoRes::createButton("SceneGameStickerBooks/ButtonPilihan2.png");
        if (brushItem && stickerItem) {
            auto toggle =
                Toggle::create({brushItem, stickerItem}, [this](MenuItem& item) { ButtonPilihanCallback(item); });
            toggle->setPosition(59, 342);
            toggle->setName("modeSwitch");
            _switch = toggle.get();
            tools.addChild(toggle);
        }
    }
    _delete = drawing::addButton(tools, this, &SceneGameStickerBooks::ButtonDeleteCallback,
                                 "SceneGameStickerBooks/ButtonDelete1.png", "clear", {59, 234});
    _right = drawing::addButton(tools, this, &SceneGameStickerBooks::PanelBrushArahKananCallback,
                                "SceneGameStickerBooks/ArahKanan1.png", "right", {977 + m, 74});
    _left = drawing::addButton(tools, this, &SceneGameStickerBooks::PanelBrushArahKiriCallback,
                               "SceneGameStickerBooks/ArahKiri1.png", "left", {195 + m, 74});

    auto sparkles = drawing::makeSparkleTrail();
    _sparkles = sparkles.get();
    addChild(sparkles, 100);
    _capture.create(*this, *_pageMenu, m, {.flash = {225, 225, 225, 150}, .flashZ = 5, .copyName = "SembaSticker"},
                    [this](MenuItem& item) { ButtonOkCallback(item); });

    if (_brushStrip) _brushStrip->setVisible(false);
    if (_stickerStrip) _stickerStrip->setVisible(false);
    return true;
}

void SceneGameStickerBooks::addStrips() {
    const float m = _margin;
    drawing::addStrip(*this, this, {kStripView, {340 + m, -25}, "brushStrip", kBrushStart, 1}, _brushStrip);
    drawing::addStrip(*this, this, {kStripView, {270 + m, -20}, "stickerStrip", 0, 1}, _stickerStrip);
}

drawing::Entrance SceneGameStickerBooks::entrance() const {
    return {_panelButton,
            {_panelBrush, _right, _left},
            {{_home, 0.1}, {_back, 0.2}, {_camera, 0.3}, {_switch, 0.4}, {_bg, 0.5}, {_delete, 0.6}}};
}

void SceneGameStickerBooks::onEnter() {
    LumoScreen::onEnter();
    drawing::placeForEntrance(entrance());
    enterStage([this] { playOpening(); });
}

void SceneGameStickerBooks::playOpening() {
    LumoAudio::playGameTheme();
    LumoAudio::playEffect("sfx/title_bermain2");
    _freeze = true;
    drawing::runEntrance(*this, entrance(), [this] { afterOpening(); });
}

void SceneGameStickerBooks::afterOpening() {
    _freeze = false;
    if (_brushStrip) _brushStrip->setVisible(true);
}

bool SceneGameStickerBooks::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    const Vec2 at = convertToNodeSpace(touch.location);
    if (_brushStrip && _brushStrip->isVisible()) {
        if (_brushEnabled && at.x > kToolBand && at.y > kToolBand && _sheet && _brush)
            drawing::paintDot(*_sheet, *_brush, touch.location, _currentColor);
    } else {
        _brushEnabled = false;
    }
    if (_stickerStrip && _stickerStrip->isVisible()) {
        for (int i = int(_stickers.size()) - 1; i >= 0; --i)
            if (_stickers[size_t(i)]->boundingBox().contains(at)) {
                _selected = i;
                break;
            }
    }
    if (_sparkles) _sparkles->setEmissionRate(0);
    return true;
}

void SceneGameStickerBooks::onTouchMoved(const Touch& touch) {
    const Vec2 at = convertToNodeSpace(touch.location);
    if (_sparkles) {
        _sparkles->setPosition(at);
        _sparkles->setEmissionRate(drawing::kSparkleRate);
    }
    if (_selected >= 0 && _selected < int(_stickers.size())) _stickers[size_t(_selected)]->setPosition(at);
    if (_brushStrip && _brushStrip->isVisible() && at.x > kToolBand && at.y > kToolBand && _sheet && _brush) {
        if (_drawSound == -1) _drawSound = LumoAudio::playEffectLoop("sfx/draw");
        drawing::paintStroke(*_sheet, *_brush, touch.previousLocation, touch.location, _currentColor);
    }
}

void SceneGameStickerBooks::onTouchEnded(const Touch&) {
    if (_sparkles) _sparkles->setEmissionRate(0);
    _selected = -1;
    stopDrawSound();
}

void SceneGameStickerBooks::stopDrawSound() {
    if (_drawSound != -1) LumoAudio::stop(_drawSound);
    _drawSound = -1;
}

void SceneGameStickerBooks::onKeyPressed(KeyCode key) {
    if (key == KeyCode::Back && _back) ButtonBackCallback(*_back);
}

void SceneGameStickerBooks::ButtonPilihanCallback(MenuItem&) {
    if (_freeze || !_switch) return;
    LumoAudio::playEffect("sfx/touch");
    if (_switch->selectedIndex() == 1) {
        if (_stickerStrip) _stickerStrip->setVisible(true);
        if (_brushStrip) _brushStrip->setVisible(false);
        return;
    }
    _brushIndex = drawing::kStartColorIndex;
    _currentColor = drawing::paletteColor(_brushIndex);
    if (_brushStrip) {
        _brushStrip->reload();
        _brushStrip->setContentOffset({kBrushStart, 0});
        _brushStrip->setVisible(true);
    }
    if (_stickerStrip) _stickerStrip->setVisible(false);
    _brushEnabled = true;
}

void SceneGameStickerBooks::ButtonBGCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/buttonbg");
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
    for (Sprite* sticker : _stickers) sticker->removeFromParent();
    _stickers.clear();
    _selected = -1;
    if (_sheet) _sheet->clear({0, 0, 0, 0});
}

void SceneGameStickerBooks::PanelBrushArahKananCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    if (_brushStrip && _brushStrip->isVisible()) {
        _brushStrip->reload();
        float x = _brushStrip->contentOffset().x - 400;
        if (x < -3600) x = -3620;
        _brushStrip->setContentOffset({x, 0});
    } else if (_stickerStrip && _stickerStrip->isVisible()) {
        _stickerStrip->reload();
        _stickerStrip->setContentOffset({std::max(_stickerStrip->contentOffset().x - 300, -1500.0f), 0});
    }
}

void SceneGameStickerBooks::PanelBrushArahKiriCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    if (_brushStrip && _brushStrip->isVisible()) {
        _brushStrip->reload();
        _brushStrip->setContentOffset({std::min(_brushStrip->contentOffset().x + 400, 0.0f), 0});
    } else if (_stickerStrip && _stickerStrip->isVisible()) {
        _stickerStrip->reload();
        _stickerStrip->setContentOffset({std::min(_stickerStrip->contentOffset().x + 300, 0.0f), 0});
    }
}

size_t SceneGameStickerBooks::numberOfCells(TableView& table) {
    return &table == _stickerStrip ? size_t(kStickers) : size_t(drawing::kPaletteSize);
}

Size SceneGameStickerBooks::cellSize(TableView& table, size_t) {
    return &table == _stickerStrip ? kStickerCell : drawing::kBrushCellSize;
}

RefPtr<TableViewCell> SceneGameStickerBooks::cellAtIndex(TableView& table, size_t index) {
    if (&table == _stickerStrip) return drawing::pictureCell(table, stickerPath(int(index)), {110, 90}, 0.5f);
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
    _brushIndex = index;
    const Vec2 offset = table.contentOffset();
    table.reload();
    table.setContentOffset(offset);
    _brushEnabled = true;
}

void SceneGameStickerBooks::placeSticker(int cell) {
    if (cell < 0 || cell >= kStickers) return;
    RefPtr<Sprite> sticker = Sprite::create(stickerPath(cell));
    if (!sticker) return;
    const Size w = GlobalVar::winSize;
    const float x = unit(), y = unit();
    const Vec2 at{w.width / 2 - 400 + 800 * x, w.height / 2 - 200 + 400 * y};
    sticker->setPosition(at);
    sticker->setScale(0);
    sticker->setName("sticker");
    if (_sparkles) {
        _sparkles->setPosition(at);
        _sparkles->setEmissionRate(drawing::kSparkleRate);
    }
    ParticleEmitter* sparkles = _sparkles;
    sticker->runAction(sequence({easeBackOut(scaleTo(0.25, kStickerScales[cell])), call([sparkles] {
                                     if (sparkles) sparkles->setEmissionRate(0);
                                 })}));
    addChild(sticker, 0);
    _stickers.push_back(sticker.get());
    _brushEnabled = false;
}

void SceneGameStickerBooks::ButtonCameraCallback(MenuItem&) {
    if (_freeze || _capture.started()) return;
    _capture.start({_camera, _switch, _bg, _delete, _right, _left}, {_brushStrip, _stickerStrip});
    runAction(sequence({call([this] { panelHide(); }), delay(0.5), call([this] { capturing(); }), delay(0.5),
                        call([this] { panelBack(); })}));
    runAction(sequence({delay(1.0), call([this] { closeAds(); })}));
}

std::vector<drawing::CaptureMove> SceneGameStickerBooks::panelMoves(bool back) const {
    constexpr float s = drawing::PictureCapture::kSlide;
    std::vector<drawing::CaptureMove> moves = {
        {_panelBrush, {0, -s}}, {_panelButton, {-s, 0}}, {_home, {-s, 0}}, {_camera, {-s, 0}}, {_switch, {-s, 0}},
        {_bg, {-s, 0}},         {_delete, {-s, 0}},      {_back, {s, 0}},  {_right, {0, -s}},  {_left, {0, -s}},
    };
    const bool stickerMode = _switch && _switch->selectedIndex() != 0;
    for (TableView* strip : {_brushStrip, _stickerStrip}) {
        if (!strip) continue;
        const bool moving = back ? (strip == _stickerStrip) == stickerMode : strip->isVisible();
        if (moving) moves.push_back({strip, {0, -s}});
    }
    return moves;
}

void SceneGameStickerBooks::panelHide() { drawing::PictureCapture::move(panelMoves(false), 1); }
void SceneGameStickerBooks::capturing() { _capture.capture(); }
void SceneGameStickerBooks::panelBack() { drawing::PictureCapture::move(panelMoves(true), -1); }
void SceneGameStickerBooks::closeAds() { _capture.showMessage(); }

void SceneGameStickerBooks::ButtonOkCallback(MenuItem&) { leave(TARGET_AGAIN); }
void SceneGameStickerBooks::ButtonHomeCallback(MenuItem&) { leave(TARGET_MENU); }
void SceneGameStickerBooks::ButtonBackCallback(MenuItem&) {
    if (!_freeze) leave(TARGET_CHOOSER);
}

void SceneGameStickerBooks::leave(int target) {
    if (_leaving) return;  // already on its way out
    _leaving = true;
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameStickerBooks::playClosing() {
    beginClosing();
    _drawSound = -1;  // stopped with every other effect
    if (_closingTarget == TARGET_CHOOSER) LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneGameStickerBooks::afterClosing() {
    switch (_closingTarget) {
        case TARGET_MENU: ScreenTable::go("menu", 0.5); break;
        case TARGET_CHOOSER: ScreenTable::go("chooser", 0.2); break;
        case TARGET_AGAIN: ScreenTable::go("stickers", 0.2); break;
        default: break;
    }
}

namespace {
const bool registered = ScreenTable::add("stickers", [] { return SceneGameStickerBooks::createScene(); });
const bool listed = GameTable::add({.id = GameId::Stickers,
                                    .screen = "stickers",
                                    .chooserSlot = 2,
                                    .labelIn = "Buku Stiker",
                                    .labelEn = "Sticker Books",
                                    .endsOnResults = false,
                                    .theme = GameTheme::Game});
}  // namespace
