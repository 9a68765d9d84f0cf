#include "games/coloring/scene_game_coloring_book.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "games/common/board_parts.h"
#include "games/common/brush_stroke.h"
#include "games/common/drawing_palette.h"
#include "games/common/sparkle_trail.h"
#include "games/common/strip_cell.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {

constexpr int kShapeCounts[SceneGameColoringBook::kPictures] = {22, 12, 11, 20, 9, 10};

// Places of the shapes, picture by picture, before the (50, 30) offset and the margin.
constexpr Vec2 kPlaces1[] = {{653, 387}, {738, 465}, {871, 305}, {839, 321}, {500, 425}, {677, 262},
                             {673, 245}, {512, 286}, {507, 266}, {777, 232}, {566, 257}, {500, 498},
                             {522, 327}, {521, 301}, {521, 298}, {500, 418}, {710, 266}, {532, 361},
                             {399, 586}, {603, 586}, {400, 516}, {601, 513}};
constexpr Vec2 kPlaces2[] = {{662, 373}, {789, 455}, {585, 415}, {585, 415}, {585, 354}, {481, 578},
                             {687, 578}, {407, 195}, {230, 185}, {304, 227}, {471, 237}, {583, 473}};
constexpr Vec2 kPlaces3[] = {{482, 345}, {629, 372}, {760, 475}, {483, 470}, {666, 309}, {519, 314},
                             {484, 429}, {404, 565}, {563, 564}, {308, 211}, {482, 487}};
constexpr Vec2 kPlaces4[] = {{559, 328}, {676, 338}, {719, 382}, {304, 215}, {406, 222}, {361, 222}, {390, 261},
                             {579, 566}, {526, 452}, {539, 257}, {519, 246}, {592, 255}, {586, 239}, {548, 462},
                             {544, 520}, {507, 502}, {524, 473}, {598, 351}, {637, 318}, {669, 294}};
constexpr Vec2 kPlaces5[] = {{510, 428}, {688, 381}, {483, 561}, {444, 517}, {599, 329},
                             {393, 206}, {242, 199}, {312, 234}, {450, 242}};
constexpr Vec2 kPlaces6[] = {{658, 456}, {542, 307}, {662, 307}, {761, 300}, {553, 578},
                             {456, 464}, {656, 470}, {469, 588}, {638, 585}, {555, 466}};
constexpr const Vec2* kPlaces[SceneGameColoringBook::kPictures] = {kPlaces1, kPlaces2, kPlaces3,
                                                                   kPlaces4, kPlaces5, kPlaces6};

constexpr const char* kFolder = "gfx/SceneGameColoringBooks/";
constexpr Size kCrayonView{470, 180}, kCrayonCell{75, 162};
constexpr Size kPaintView{400, 180};
constexpr float kCrayonStart = -1500, kPaintStart = -2400;
constexpr float kCrayonRightStop = -2100, kPaintRightStop = -3720;
constexpr float kArrowStep = 400;
constexpr float kToolBand = 150;

std::string lineArtPath(int picture) { return std::string(kFolder) + "Line" + std::to_string(picture) + ".png"; }

}  // namespace

int SceneGameColoringBook::shapeCount(int picture) {
    return picture >= 1 && picture <= kPictures ? kShapeCounts[picture - 1] : 0;
}

Vec2 SceneGameColoringBook::shapePlace(int picture, int shape) {
    if (shape < 0 || shape >= shapeCount(picture)) return {};
    const Vec2 p = kPlaces[picture - 1][shape];
    return {p.x + 50, p.y + 30};
}

bool SceneGameColoringBook::init() {
    if (!initScreen("SceneGameColoringBook")) return false;
    const float m = _margin;
    _picture = PlayState::current().coloringPicture;
    if (shapeCount(_picture) == 0) {
        log("coloring", "picture %d does not exist; showing picture 1", _picture);
        _picture = 1;
    }
    holdPictures({lineArtPath(_picture)});  // shown by the opening, decoded now under the fade
    _currentColor = drawing::paletteColor(drawing::kStartColorIndex);

    _background = drawing::addPicture(*this, "SceneGameColoringBooks/Background.png", {512 + m, 384}, 0, "background");
    daftarGambar();
    for (int i = 0; i < _shapeCount; ++i) {
        RefPtr<Sprite> shape = Sprite::create(_shapePaths[size_t(i)]);
        if (!shape) shape = Sprite::create();  // a missing picture (logged by the cache) takes no taps
        shape->setName("shape" + std::to_string(i + 1));
        shape->setVisible(false);
        _shapeSprites.push_back(shape.get());
        addChild(shape, 1);
    }
    setPosisi();

    auto sheet = RenderTexture::create(static_cast<int>(GlobalVar::winSize.width), 768, {255, 255, 255, 255});
    sheet->setPosition(512 + m, 384);
    sheet->setName("sheet");
    _sheet = sheet.get();
    addChild(sheet, 2);
    if (auto brush = LumoRes::createSprite("SceneGameColoringBooks/dot10.png")) {
        brush->setVisible(false);
        brush->setName("brush");
        _brush = brush.get();
        addChild(brush, 2);
    }
    auto lineArt = Sprite::create();
    lineArt->setPosition(kLineArtPlace + Vec2(m, 0));
    lineArt->setName("lineArt");
    _lineArt = lineArt.get();
    addChild(lineArt, 2);

    _panelButton = drawing::addPicture(*this, "SceneGameColoringBooks/PanelButton.png", {61, 378}, 3);
    _panelCrayon = drawing::addPicture(*this, "SceneGameColoringBooks/PanelCrayon.png", {588 + m, 74}, 3);
    addStrips();

    // The screen's own menu is the tool menu; home, OK and the picker button sit in the page menu above.
    _pageMenu = drawing::addMenus(*this, *_menu);
    ButtonMenu& tools = *_menu;
    _home = drawing::addButton(*_pageMenu, this, &SceneGameColoringBook::ButtonHomeCallback, "ButtonHome1.png", "home",
                               {59, 696});
    _camera = drawing::addButton(tools, this, &SceneGameColoringBook::ButtonCameraCallback,
                                 "SceneGameColoringBooks/ButtonCamera1.png", "camera", {59, 549});
    _eraser = drawing::addButton(tools, this, &SceneGameColoringBook::ButtonEraserCallback,
                                 "SceneGameColoringBooks/ButtonEraser1.png", "eraser", {59, 441});
    {
        std::vector<RefPtr<Button>> items;
        for (const char* picture : {"Button0.png", "Button1.png", "Button2.png"})
            if (auto item = LumoRes::createButton(std::string("SceneGameColoringBooks/") + picture))
                items.push_back(item);
        if (items.size() == 3) {
            auto toggle = Toggle::create(items, [this](MenuItem& item) { ButtonDotCallback(item); });
            toggle->setPosition(59, 333);
            toggle->setName("dotSize");
            _dot = toggle.get();
            tools.addChild(toggle);
        }
    }
    _delete = drawing::addButton(tools, this, &SceneGameColoringBook::ButtonDeleteCallback,
                                 "SceneGameColoringBooks/ButtonDelete1.png", "clear", {59, 225});
    _picker = drawing::addButton(*_pageMenu, this, &SceneGameColoringBook::ButtonPilihGambarCallback,
                                 "SceneGameColoringBooks/ButtonPilihGambar1.png", "picker", {949 + 2 * m, 688});
    {
        auto brushItem = LumoRes::createButton("SceneGameColoringBooks/ButtonBrush1.png");
        auto crayonItem = LumoRes::createButton("SceneGameColoringBooks/ButtonCrayon1.png");
        if (brushItem && crayonItem) {
            auto brushDown = LumoRes::createSprite("SceneGameColoringBooks/ButtonBrush2.png");
            auto crayonDown = LumoRes::createSprite("SceneGameColoringBooks/ButtonCrayon2.png");
            if (brushDown) brushItem->setPressedImage(brushDown);
            if (crayonDown) crayonItem->setPressedImage(crayonDown);
            auto toggle =
                Toggle::create({brushItem, crayonItem}, [this](MenuItem& item) { ButtonSwitchCallback(item); });
            toggle->setPosition(230 + m, 70);
            toggle->setName("toolSwitch");
            _switch = toggle.get();
            tools.addChild(toggle);
        }
    }
    _right = drawing::addButton(tools, this, &SceneGameColoringBook::ArahKananCallback,
                                "SceneGameColoringBooks/ArahKanan1.png", "right", {979 + m, 74});
    _left = drawing::addButton(tools, this, &SceneGameColoringBook::ArahKiriCallback,
                               "SceneGameColoringBooks/ArahKiri1.png", "left", {310 + m, 74});

    addSparkles();
    _capture.create(*this, *_pageMenu, m, {.flash = {255, 255, 255, 255}, .flashZ = 3, .copyName = "SembaColoring"},
                    [this](MenuItem& item) { ButtonOkCallback(item); });

    if (_crayonStrip) _crayonStrip->setVisible(false);
    if (_paintStrip) _paintStrip->setVisible(false);
    return true;
}

void SceneGameColoringBook::addStrips() {
    const float m = _margin;
    drawing::addStrip(*this, this, {kCrayonView, {410 + m, -25}, "crayonStrip", kCrayonStart, 3}, _crayonStrip);
    drawing::addStrip(*this, this, {kPaintView, {450 + m, -25}, "paintStrip", kPaintStart, 3}, _paintStrip);
}

drawing::Entrance SceneGameColoringBook::entrance() const {
    return {
        _panelButton,
        {_panelCrayon, _right, _left},
        {{_home, 0.1}, {_camera, 0.2}, {_picker, 0.3}, {_dot, 0.5}, {_delete, 0.6}, {_eraser, 0.7}, {_switch, 1.0}}};
}

void SceneGameColoringBook::addSparkles() {
    auto sparkles = drawing::makeSparkleTrail();
    _sparkles = sparkles.get();
    addChild(sparkles, 100);
}

void SceneGameColoringBook::daftarGambar() {
    _shapeCount = shapeCount(_picture);
    for (int i = 0; i < _shapeCount; ++i) {
        char path[96];
        std::snprintf(path, sizeof path, "%sLine%dShape%d.png", kFolder, _picture, i + 1);
        _shapePaths[size_t(i)] = path;
    }
}

void SceneGameColoringBook::setPosisi() {
    for (int i = 0; i < _shapeCount && i < int(_shapeSprites.size()); ++i)
        _shapeSprites[size_t(i)]->setPosition(shapePlace(_picture, i) + Vec2(_margin, 0));
}

void SceneGameColoringBook::onEnter() {
    LumoScreen::onEnter();
    drawing::placeForEntrance(entrance());
    enterStage([this] { playOpening(); });
}

void SceneGameColoringBook::playOpening() {
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playGameTheme();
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

void SceneGameColoringBook::startPulse(Node* button) {
    if (!button) return;
    auto pulse = repeatForever(sequence({scaleTo(0.5, 0.9f), scaleTo(0.5, 1), scaleTo(0.5, 0.9f), scaleTo(0.5, 1)}));
    pulse->setTag(kPulseTag);
    button->runAction(pulse);
}

void SceneGameColoringBook::stopPulse(Node* button) {
    if (!button) return;
    button->stopAllActions();
    button->setScale(1);
}

bool SceneGameColoringBook::eraserActive() const { return _eraser && _eraser->actionByTag(kPulseTag); }
bool SceneGameColoringBook::dotPulseRunning() const { return _dot && _dot->actionByTag(kPulseTag); }

void SceneGameColoringBook::setBrushPicture() {
    if (!_brush || !_dot) return;
    static const char* const kDots[] = {"dot10.png", "dot20.png", "dot30.png"};
    LumoRes::initSprite(_brush, std::string(kFolder) + kDots[std::min<size_t>(_dot->selectedIndex(), 2)], true);
}

bool SceneGameColoringBook::tapOnNonTransparent(int shape, Vec2 point) {
    if (shape < 0 || shape >= int(_shapeSprites.size())) return false;
    // The sprite's picture is the shape's decoded image file, so its pixels answer the test.
    const Texture* image = _shapeSprites[size_t(shape)]->texture();
    if (!image) return false;
    const int w = image->width(), h = image->height();
    if (!(point.x >= 0 && point.y >= 0 && point.x <= float(w) && point.y <= float(h))) return false;
    // Rows are stored from the top; the point's y runs upwards. Points on the far edges take the last
    // column or row, so the read always stays inside the image.
    const int column = std::min(static_cast<int>(point.x), w - 1);
    const int row = std::clamp(static_cast<int>(float(h) - point.y), 0, h - 1);
    return !isZeroPixel(image->pixels()[size_t(row) * size_t(w) + size_t(column)]);
}

bool SceneGameColoringBook::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    const Vec2 at = convertToNodeSpace(touch.location);
    if ((_panelButton && _panelButton->boundingBox().contains(at)) ||
        (_panelCrayon && _panelCrayon->boundingBox().contains(at)))
        return false;
    if (at.x <= kToolBand || at.y <= kToolBand) return true;
    if (_paintMode) {
        const Color3B color = eraserActive() ? drawing::kWhite : _currentColor;
        for (int i = 0; i < int(_shapeSprites.size()); ++i) {
            Sprite* shape = _shapeSprites[size_t(i)];
            if (!tapOnNonTransparent(i, shape->convertToNodeSpace(touch.location))) continue;
            LumoAudio::playEffect("sfx/cat");
            shape->setColor(color);
            return true;
        }
        if (_background && _background->boundingBox().contains(at)) {
            LumoAudio::playEffect("sfx/cat");
            _background->setColor(_currentColor);
        }
        return true;
    }
    if (_sheet && _brush) drawing::paintDot(*_sheet, *_brush, touch.location, _currentColor);
    return true;
}

void SceneGameColoringBook::onTouchMoved(const Touch& touch) {
    if (_sparkles) {
        _sparkles->setPosition(convertToNodeSpace(touch.location));
        _sparkles->setEmissionRate(drawing::kSparkleRate);
    }
    const Vec2 at = convertToNodeSpace(touch.location);
    if ((_panelButton && _panelButton->boundingBox().contains(at)) ||
        (_panelCrayon && _panelCrayon->boundingBox().contains(at)))
        return;
    if (_paintMode || !_sheet || !_brush) return;
    drawing::paintStroke(*_sheet, *_brush, touch.previousLocation, touch.location, _currentColor);
}

void SceneGameColoringBook::onTouchEnded(const Touch&) {
    if (_sparkles) _sparkles->setEmissionRate(0);
}

void SceneGameColoringBook::onKeyPressed(KeyCode key) {
    if (key == KeyCode::Back) leave(TARGET_PICKER);
}

void SceneGameColoringBook::ButtonEraserCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    if (!eraserActive()) {
        stopPulse(_dot);
        startPulse(_eraser);
    }
    _currentColor = drawing::kWhite;
}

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
        ButtonSwitchCallback(*_switch);
    }
}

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

void SceneGameColoringBook::ButtonDeleteCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/sobek");
    if (_sheet) _sheet->clear({255, 255, 255, 255});
    for (Sprite* shape : _shapeSprites) shape->setColor(drawing::kWhite);
    if (_background) _background->setColor(drawing::kWhite);
    if (auto trash = LumoRes::createSprite("SceneGameColoringBooks/Sampah.png")) {
        trash->setPosition(512 + _margin, 384);
        trash->setScale(0);
        trash->setName("trash");
        const Vec2 target = _delete ? _delete->position() : Vec2(59, 225);
        trash->runAction(
            sequence({easeBackOut(scaleTo(0.3, 2)),
                      together({easeBounceOut(jumpTo(0.5, target, 300, 1)), scaleTo(0.5, 0.5f)}), removeSelf()}));
        addChild(trash, 15);
    }
}

TableView* SceneGameColoringBook::shownStrip() const {
    if (_crayonStrip && _crayonStrip->isVisible()) return _crayonStrip;
    return _paintStrip && _paintStrip->isVisible() ? _paintStrip : nullptr;
}

void SceneGameColoringBook::ArahKananCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    TableView* strip = shownStrip();
    if (!strip) return;
    const float stop = strip == _crayonStrip ? kCrayonRightStop : kPaintRightStop;
    strip->reload();
    strip->setContentOffset({std::max(strip->contentOffset().x - kArrowStep, stop), 0});
}

void SceneGameColoringBook::ArahKiriCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    TableView* strip = shownStrip();
    if (!strip) return;
    strip->reload();
    strip->setContentOffset({std::min(strip->contentOffset().x + kArrowStep, 0.0f), 0});
}

size_t SceneGameColoringBook::numberOfCells(TableView&) { return drawing::kPaletteSize; }

Size SceneGameColoringBook::cellSize(TableView& table, size_t) {
    return &table == _crayonStrip ? kCrayonCell : drawing::kBrushCellSize;
}

RefPtr<TableViewCell> SceneGameColoringBook::cellAtIndex(TableView& table, size_t index) {
    if (&table != _crayonStrip) return drawing::brushCell(table, index, int(index) == _paintIndex);
    char path[96];
    std::snprintf(path, sizeof path, "gfx/SceneGameColoringBooks/Crayon%zu.png", index + 1);
    return drawing::pictureCell(table, path, {37.5f, int(index) == _crayonIndex ? 55.0f : 25.0f});
}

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
    const Vec2 offset = table.contentOffset();
    table.reload();
    table.setContentOffset(offset);
}

void SceneGameColoringBook::ButtonCameraCallback(MenuItem&) {
    if (_freeze || _capture.started()) return;
    _capture.start({_camera, _eraser, _dot, _delete, _switch, _right, _left}, {_crayonStrip, _paintStrip});
    runAction(sequence({call([this] { panelHide(); }), delay(0.5), call([this] { capturing(); }), delay(0.5),
                        call([this] { panelBack(); })}));
}

std::vector<drawing::CaptureMove> SceneGameColoringBook::panelMoves(bool back) const {
    constexpr float s = drawing::PictureCapture::kSlide;
    std::vector<drawing::CaptureMove> moves = {
        {_panelCrayon, {0, -s}}, {_panelButton, {-s, 0}}, {_home, {-s, 0}},     {_camera, {-s, 0}}, {_eraser, {-s, 0}},
        {_dot, {-s, 0}},         {_delete, {-s, 0}},      {_picker, {s, 0}},    {_switch, {0, -s}}, {_right, {0, -s}},
        {_left, {0, -s}},        {_lineArt, {-50, -30}},  {_sheet, {-50, -30}},
    };
    for (Sprite* shape : _shapeSprites) moves.push_back({shape, {-50, -30}});
    // Leaving, a strip moves when it is shown; coming back, the strip of the mode the switch shows.
    const bool paint = _switch && _switch->selectedIndex() == 1;
    for (TableView* strip : {_crayonStrip, _paintStrip}) {
        if (!strip) continue;
        const bool moves_ = back ? (strip == _paintStrip) == paint : strip->isVisible();
        if (moves_) moves.push_back({strip, {0, -s}});
    }
    return moves;
}

void SceneGameColoringBook::panelHide() {
    for (Node* button : {static_cast<Node*>(_eraser), static_cast<Node*>(_dot)})
        if (button) button->stopAllActions();
    drawing::PictureCapture::move(panelMoves(false), 1);
}

void SceneGameColoringBook::capturing() { _capture.capture(); }

void SceneGameColoringBook::panelBack() {
    drawing::PictureCapture::move(panelMoves(true), -1);
    runAction(sequence({delay(0.5), call([this] { closeAds(); })}));
}

void SceneGameColoringBook::closeAds() { _capture.showMessage(); }

void SceneGameColoringBook::ButtonOkCallback(MenuItem&) { leave(TARGET_AGAIN); }
void SceneGameColoringBook::ButtonHomeCallback(MenuItem&) { leave(TARGET_MENU); }
void SceneGameColoringBook::ButtonPilihGambarCallback(MenuItem&) { leave(TARGET_PICKER); }

void SceneGameColoringBook::leave(int target) {
    if (_closingTarget != 0) return;  // already on its way out
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameColoringBook::playClosing() {
    beginClosing();
    if (_closingTarget == TARGET_MENU || _closingTarget == TARGET_PICKER) LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneGameColoringBook::afterClosing() {
    switch (_closingTarget) {
        case TARGET_MENU: ScreenTable::go("menu", kFade); break;
        case TARGET_PICKER: ScreenTable::go("coloring_pick", kFade); break;
        case TARGET_AGAIN: ScreenTable::go("coloring", kFade); break;
        default: break;
    }
}

namespace {
const bool registered = ScreenTable::add("coloring", [] { return SceneGameColoringBook::createScene(); });
}  // namespace
