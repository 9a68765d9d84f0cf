#include "games/maze/scene_game_labirin.h"

#include <cmath>
#include <iterator>
#include <span>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/animate.h"
#include "engine/action/ease.h"
#include "engine/render/texture.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "games/common/sparkle_trail.h"
#include "ui/game_table.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {

struct Point {
    float x, y;
};

// Layout positions of the bales, one maze after another.
// Maze 1 (horizontal bales are wall entries 2 to 39, vertical ones 40 to 64).
constexpr Point kHorizontal1[] = {{180, 670}, {275, 670}, {370, 670}, {465, 670}, {560, 670}, {655, 670}, {750, 670},
                                  {845, 670}, {179, 574}, {368, 575}, {656, 574}, {273, 479}, {368, 479}, {463, 479},
                                  {558, 479}, {850, 478}, {181, 384}, {275, 384}, {656, 383}, {753, 384}, {276, 287},
                                  {373, 289}, {565, 287}, {660, 287}, {755, 287}, {467, 192}, {562, 192}, {657, 192},
                                  {752, 192}, {847, 192}, {180, 99},  {275, 99},  {370, 99},  {465, 99},  {560, 99},
                                  {655, 99},  {750, 99},  {845, 99}};
constexpr Point kVertical1[] = {{132, 623}, {132, 526}, {132, 429}, {132, 332}, {132, 235}, {132, 138}, {227, 242},
                                {322, 146}, {419, 525}, {419, 428}, {419, 331}, {419, 234}, {513, 624}, {514, 432},
                                {513, 337}, {607, 528}, {705, 527}, {799, 625}, {801, 431}, {894, 625}, {894, 528},
                                {894, 431}, {894, 334}, {894, 237}, {894, 140}};
// Maze 2 (2 to 31, 32 to 64).
constexpr Point kHorizontal2[] = {{178, 671}, {273, 671}, {368, 671}, {463, 671}, {558, 671}, {653, 671},
                                  {748, 671}, {843, 671}, {467, 573}, {751, 573}, {561, 480}, {658, 480},
                                  {276, 384}, {371, 384}, {466, 384}, {847, 384}, {183, 289}, {465, 289},
                                  {557, 289}, {752, 289}, {274, 191}, {659, 191}, {179, 96},  {274, 96},
                                  {369, 96},  {464, 96},  {559, 96},  {654, 96},  {749, 96},  {844, 96}};
constexpr Point kVertical2[] = {{132, 624}, {132, 527}, {132, 430}, {132, 333}, {132, 236}, {132, 139}, {227, 527},
                                {226, 434}, {322, 622}, {322, 530}, {322, 335}, {322, 241}, {417, 621}, {417, 530},
                                {417, 239}, {512, 528}, {512, 435}, {512, 146}, {609, 624}, {609, 339}, {609, 240},
                                {609, 146}, {705, 527}, {705, 430}, {705, 333}, {799, 433}, {799, 241}, {893, 625},
                                {893, 528}, {893, 431}, {893, 334}, {893, 237}, {893, 140}};
// Maze 3 (2 to 38, 39 to 64).
constexpr Point kHorizontal3[] = {{180, 669}, {275, 669}, {370, 669}, {465, 669}, {560, 669}, {655, 669}, {750, 669},
                                  {845, 669}, {465, 574}, {750, 574}, {278, 479}, {369, 479}, {562, 479}, {655, 479},
                                  {848, 479}, {179, 383}, {271, 383}, {466, 383}, {561, 383}, {656, 383}, {751, 383},
                                  {180, 288}, {275, 288}, {370, 288}, {848, 288}, {274, 192}, {369, 192}, {464, 192},
                                  {751, 192}, {178, 98},  {273, 98},  {368, 98},  {463, 98},  {558, 98},  {653, 98},
                                  {748, 98},  {843, 98}};
constexpr Point kVertical3[] = {{132, 626}, {132, 529}, {132, 432}, {132, 335}, {132, 238}, {132, 141}, {225, 528},
                                {322, 623}, {417, 526}, {418, 432}, {513, 338}, {513, 243}, {609, 622}, {609, 528},
                                {609, 241}, {609, 146}, {705, 338}, {705, 242}, {799, 526}, {799, 433}, {893, 624},
                                {893, 527}, {893, 430}, {893, 333}, {893, 236}, {893, 139}};
// Maze 4 (2 to 33, 34 to 64), laid out only as the game ends.
constexpr Point kHorizontal4[] = {{179, 671}, {274, 671}, {369, 671}, {464, 671}, {559, 671}, {654, 671}, {749, 671},
                                  {844, 671}, {273, 574}, {368, 574}, {660, 574}, {467, 480}, {561, 480}, {753, 480},
                                  {369, 384}, {655, 384}, {275, 289}, {466, 289}, {655, 289}, {748, 289}, {274, 194},
                                  {369, 194}, {464, 194}, {559, 194}, {177, 97},  {272, 97},  {367, 97},  {462, 97},
                                  {557, 97},  {652, 97},  {747, 97},  {842, 97}};
constexpr Point kVertical4[] = {{131, 627}, {131, 530}, {131, 433}, {131, 336}, {131, 239}, {131, 142}, {228, 528},
                                {228, 431}, {228, 334}, {321, 531}, {321, 432}, {321, 243}, {418, 430}, {418, 336},
                                {512, 625}, {512, 531}, {512, 336}, {610, 529}, {610, 431}, {610, 241}, {706, 145},
                                {798, 526}, {798, 429}, {798, 332}, {798, 235}, {895, 627}, {895, 530}, {895, 433},
                                {895, 336}, {895, 239}, {895, 142}};

struct Layout {
    Point start, goal;
    std::span<const Point> horizontal, vertical;
};

const Layout kLayouts[] = {
    {{847, 623}, {847, 145}, kHorizontal1, kVertical1},
    {{560, 146}, {466, 624}, kHorizontal2, kVertical2},
    {{180, 337}, {846, 429}, kHorizontal3, kVertical3},
    {{465, 336}, {372, 435}, kHorizontal4, kVertical4},
};

// Two wall entries lead every layout; they are kept out of play.
constexpr int kUnusedWalls = 2;
static_assert(std::size(kHorizontal1) + std::size(kVertical1) + kUnusedWalls == SceneGameLabirin::kWallEntries);
static_assert(std::size(kHorizontal2) + std::size(kVertical2) + kUnusedWalls == SceneGameLabirin::kWallEntries);
static_assert(std::size(kHorizontal3) + std::size(kVertical3) + kUnusedWalls == SceneGameLabirin::kWallEntries);
static_assert(std::size(kHorizontal4) + std::size(kVertical4) + kUnusedWalls == SceneGameLabirin::kWallEntries);

constexpr const char* kStrips[] = {
    "gfx/SceneGameLabirin/JalanDepan.png",     // 1: moving down
    "gfx/SceneGameLabirin/JalanBelakang.png",  // 2: moving up
    "gfx/SceneGameLabirin/JalanKanan.png",     // 3: toward smaller x
    "gfx/SceneGameLabirin/JalanKiri.png",      // 4: toward larger x
};
constexpr Vec2 kStripPlace{45, 57.5f};
constexpr float kStripFrame = 100;
constexpr double kStripFrameTime = 0.2;
constexpr Vec2 kHomePlace{70, 700}, kHomeStart{-80, 850};
constexpr float kBackX = 954, kBackStartX = 1104, kButtonY = 700, kButtonStartY = 850;

// The pen: a circle of radius 3 outlined 5 wide covers a round dot of radius 5.5 (its inner hole,
// radius 0.5, never shows), stamped once per unit along the finger's segment.
constexpr float kPenRadius = 3 + 5 / 2.0f;
constexpr Color4B kInk{0, 0, 0, 255};

class PenStroke : public Node {
public:
    std::vector<Vec2> dots;
    void draw(Renderer& renderer, const AffineTransform& transform) override {
        static const RefPtr<AlphaMask> pen = AlphaMask::disc(kPenRadius);
        const Vec2 half{pen->width() / 2.0f, pen->height() / 2.0f};
        for (Vec2 at : dots) {
            MaskDraw m;
            m.mask = pen.get();
            m.transform = transform * AffineTransform::translation(at.x - half.x, at.y - half.y);
            m.color = kInk;
            renderer.drawMask(m);
        }
    }
};

// The direction of a step: the largest of -dy, dy, -dx, dx, ties to the earlier.
int stepDirection(float dx, float dy) {
    const float candidates[] = {-dy, dy, -dx, dx};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (candidates[i] > candidates[best]) best = i;
    return best + 1;
}

}  // namespace

bool SceneGameLabirin::init() {
    if (!initScreen("SceneGameLabirin")) return false;
    const float m = _margin;
    if (auto background = LumoRes::createSprite("SceneGameLabirin/Background.png")) {
        background->setPosition(512 + m, 384);
        addChild(background, 0);
    }
    auto sheet = RenderTexture::create(int(std::lround(GlobalVar::winSize.width)), 768);
    sheet->setPosition(512 + m, 378);
    sheet->setName("sheet");
    _sheet = sheet.get();
    addChild(sheet, 2);

    struct Item {
        const char* picture;
        const char* name;
        void (SceneGameLabirin::*callback)(MenuItem&);
        Vec2 place;
        Button** slot;
    };
    const Item items[] = {
        {"ButtonHome1.png", "home", &SceneGameLabirin::ButtonHomeCallback, kHomePlace, &_buttonHome},
        {"ButtonBack1.png", "back", &SceneGameLabirin::ButtonBackCallback, {kBackX + 2 * m, kButtonY}, &_buttonBack},
    };
    for (const Item& item : items) {
        auto callback = item.callback;
        auto button = LumoRes::createButton(item.picture, [this, callback](MenuItem& b) { (this->*callback)(b); });
        if (!button) continue;
        button->setPosition(item.place);
        button->setName(item.name);
        *item.slot = button.get();
        _menu->addChild(button);
    }

    auto trail = drawing::makeSparkleTrail();
    trail->setScale(0.7f);
    trail->setName("trail");
    _trail = trail.get();
    addChild(trail, 100);
    return true;
}

void SceneGameLabirin::onEnter() {
    LumoScreen::onEnter();
    if (_buttonHome) _buttonHome->setPosition(kHomeStart);
    if (_buttonBack) _buttonBack->setPosition(kBackStartX + 2 * _margin, kButtonStartY);
    enterStage([this] { playOpening(); });
}

void SceneGameLabirin::playOpening() {
    LumoAudio::playEffect("sfx/title_bermain6");
    LumoAudio::playGameTheme();
    if (_buttonHome) _buttonHome->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, kHomePlace))}));
    if (_buttonBack)
        _buttonBack->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, {kBackX + 2 * _margin, kButtonY}))}));
    _gameRunning = true;
    _freeze = true;
    _drawing = false;
    _closingTarget = TARGET_MENU;
    runAction(sequence({delay(0.5), call([this] { afterOpening(); })}));
}

void SceneGameLabirin::afterOpening() {
    _freeze = false;
    startGame();
}

void SceneGameLabirin::startGame() {
    _mazeCounter = 1;
    runAction(sequence({delay(0.1), call([this] { resetLabirin(); })}));
}

Node* SceneGameLabirin::character() const { return childByTag(kCharacterTag); }
Node* SceneGameLabirin::cow() const { return childByTag(kCowTag); }

void SceneGameLabirin::addWalkingStrips(Node* holder) {
    for (int i = 0; i < 4; ++i) {
        RefPtr<Texture> strip = TextureCache::get().load(kStrips[i]);
        if (!strip) continue;
        std::vector<RefPtr<SpriteFrame>> frames = {
            SpriteFrame::create(strip, Rect(0, 0, kStripFrame, kStripFrame)),
            SpriteFrame::create(strip, Rect(kStripFrame, 0, kStripFrame, kStripFrame))};
        auto walker = Sprite::createWithFrame(frames[0]);
        walker->setPosition(kStripPlace);
        walker->setTag(i + 1);
        walker->setVisible(false);
        walker->runAction(repeatForever(animate(Animation::create(std::move(frames), kStripFrameTime))));
        holder->addChild(walker);
    }
}

void SceneGameLabirin::resetLabirin() {
    for (int tag = 0; tag <= kCharacterTag; ++tag)
        while (childByTag(tag)) removeChildByTag(tag, true);
    _pathX.clear();
    _pathY.clear();
    if (_mazeCounter >= 1 && _mazeCounter <= 4) {
        const Layout& layout = kLayouts[_mazeCounter - 1];
        _wallCount = kWallEntries;
        _wallVertical.assign(kWallEntries, 0);
        _wallPosition.assign(kWallEntries, {});
        int index = kUnusedWalls;
        for (Point p : layout.horizontal) _wallPosition[index++] = {p.x, p.y};
        for (Point p : layout.vertical) {
            _wallVertical[index] = 1;
            _wallPosition[index++] = {p.x, p.y};
        }
        _start = {layout.start.x, layout.start.y};
        _goal = {layout.goal.x, layout.goal.y};
    }
    const float m = _margin;
    auto place = [m](Vec2 layout) { return Vec2(m + layout.x, layout.y + kLayoutRise); };

    RefPtr<Sprite> holder = LumoRes::createSprite("SceneGameLabirin/trans.png");
    if (!holder) {
        // The walk must go on without the invisible picture: an empty holder of its size.
        holder = Sprite::create();
        holder->setContentSize({90, 115});
    }
    addWalkingStrips(holder.get());
    holder->setAnchorPoint({0.5f, 0.25f});
    holder->setPosition(place(_start));
    holder->setCascadeOpacityEnabled(true);
    holder->setOpacity(0);
    holder->setName("character");
    addChild(holder, 2, kCharacterTag);

    if (auto start = LumoRes::createSprite("SceneGameLabirin/Start.png")) {
        start->setPosition(place(_start));
        start->setOpacity(0);
        start->setName("start");
        addChild(start, 0, kStartTag);
    }
    for (int i = 0; i < _wallCount; ++i) {
        auto wall = LumoRes::createSprite(_wallVertical[i] ? "SceneGameLabirin/JeramiVertikal.png"
                                                           : "SceneGameLabirin/JeramiHorizontal.png");
        if (!wall) continue;
        wall->setPosition(place(_wallPosition[i]));
        if (i < kUnusedWalls) wall->setPositionX(-wall->contentSize().width);
        wall->setOpacity(0);
        addChild(wall, 0, i);
    }
    if (auto cow = LumoRes::createSprite("SceneGameLabirin/Sapi.png")) {
        cow->setPosition(place(_goal));
        cow->setOpacity(0);
        cow->setName("cow");
        cow->runAction(repeatForever(sequence({fadeOut(0.5), fadeIn(0.25), delay(0.5)})));
        addChild(cow, 0, kCowTag);
    }

    int k = 0;
    for (int tag = 0; tag <= kCharacterTag; ++tag)
        if (Node* child = childByTag(tag)) child->runAction(sequence({delay(k++ / 50.0), fadeIn(0.3)}));

    holder->runAction(sequence({delay(0.1), call([this] { animasiGambar(1); }), jumpBy(0.6, {0, 0}, 20, 1),
                                call([this] { bTouchFinish(); })}));
}

void SceneGameLabirin::animasiGambar(int direction) {
    Node* holder = character();
    if (!holder) return;
    for (int tag = 1; tag <= 4; ++tag)
        if (Node* walker = holder->childByTag(tag)) walker->setVisible(tag == direction);
}

bool SceneGameLabirin::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    const Vec2 at = convertToNodeSpace(touch.location);
    Node* holder = character();
    if (_canStart && _gameRunning && holder && holder->boundingBox().contains(at)) {
        _walkPending = true;
        _drawing = true;
        _canStart = false;
        _strokeTouch = touch.id;
        _pathX.clear();
        _pathY.clear();
    }
    return true;
}

void SceneGameLabirin::onTouchMoved(const Touch& touch) {
    // Only the finger that started the stroke draws it.
    if (!_gameRunning || !_drawing || touch.id != _strokeTouch) return;
    const Vec2 at = convertToNodeSpace(touch.location);
    _trail->setPosition(at);
    _trail->setEmissionRate(50);
    drawLine(at, convertToNodeSpace(touch.previousLocation));
    if (++_moveCounter >= kMovesPerPoint) {
        _moveCounter = 0;
        _pathX.push_back(at.x);
        _pathY.push_back(at.y);
    }
    for (int tag = 0; tag < _wallCount; ++tag) {
        Node* wall = childByTag(tag);
        if (wall && wall->boundingBox().contains(at)) {
            _drawing = false;
            startJalan(at);
            return;
        }
    }
}

void SceneGameLabirin::drawLine(Vec2 to, Vec2 from) {
    const Vec2 c = _sheet->convertToNodeSpace(convertToWorldSpace(to));
    const Vec2 p = _sheet->convertToNodeSpace(convertToWorldSpace(from));
    const float d = (p - c).length();
    PenStroke stroke;
    if (d == 0) {
        stroke.dots.push_back(c);
    } else {
        for (int k = 0; float(k) < d; ++k) stroke.dots.push_back(c + (p - c) * (float(k) / d));
    }
    _sheet->begin();
    _sheet->drawNode(stroke);
    _sheet->end();
}

void SceneGameLabirin::onTouchEnded(const Touch& touch) {
    if (_walkPending && touch.id != _strokeTouch) return;
    _trail->setEmissionRate(0);
    startJalan(convertToNodeSpace(touch.location));
}

void SceneGameLabirin::startJalan(Vec2) {
    // A stroke that outlives the screen (the screen is closing) starts no walk and no looping sound.
    if (!_walkPending || !_gameRunning || _freeze) return;
    _walkPending = false;
    _drawing = false;
    if (_pathX.empty()) {
        _canStart = true;
        return;
    }
    Node* holder = character();
    if (!holder) return;
    _walkingSound = LumoAudio::playEffectLoop("sfx/jalan");
    ActionList steps;
    Vec2 from = holder->position();
    for (size_t i = 0; i < _pathX.size(); ++i) {
        const Vec2 to{_pathX[i], _pathY[i]};
        const Vec2 step = to - from;
        const int direction = stepDirection(step.x, step.y);
        steps.push_back(call([this, direction] { animasiGambar(direction); }));
        steps.push_back(moveTo(step.length() / kWalkSpeed, to));
        from = to;
    }
    steps.push_back(call([this] { hapus(); }));
    steps.push_back(call([this] { cekSelesai(); }));
    holder->runAction(sequence(std::move(steps)));
}

void SceneGameLabirin::hapus() {
    _sheet->clear({0, 0, 0, 0});
    LumoAudio::stop(_walkingSound);
    _walkingSound = -1;
}

void SceneGameLabirin::cekSelesai() {
    if (_freeze) return;
    LumoAudio::stopAllEffects();
    Node* holder = character();
    Node* goal = cow();
    if (!holder || !goal || !goal->boundingBox().contains(holder->position())) {
        _canStart = true;
        return;
    }
    ++_mazeCounter;
    animasiGambar(1);
    goal->setVisible(false);
    holder->runAction(sequence({jumpBy(0.6, {0, 0}, 20, 1), delay(0.1), call([this] { resetLabirin(); })}));
    LumoAudio::playEffect("sfx/star");
    if (auto egg = LumoRes::createSprite("SceneGameLabirin/LightingEgg.png")) {
        egg->setPosition(goal->position());
        egg->setOpacity(0);
        egg->setName("egg");
        egg->runAction(sequence({fadeIn(0.1), scaleTo(0.2, 1.3f), scaleTo(0.2, 0.73f), delay(0.2), removeSelf()}));
        addChild(egg, 4);
    }
    LumoGUI::showPartikel(this, goal->position(), 6, {20, 20});
    if (_mazeCounter > kMazeCount) {
        _closingTarget = TARGET_RESULTS;
        runAction(sequence({delay(1.0), call([this] { playClosing(); })}));
    }
}

void SceneGameLabirin::leave(int target) {
    if (_freeze) return;
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameLabirin::ButtonHomeCallback(MenuItem&) { leave(TARGET_MENU); }
void SceneGameLabirin::ButtonBackCallback(MenuItem&) { leave(TARGET_CHOOSER); }

void SceneGameLabirin::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back || _freeze || LumoGUI::anyDialogUp() || !_buttonBack) return;
    ButtonBackCallback(*_buttonBack);
}

void SceneGameLabirin::playClosing() {
    beginClosing();
    LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneGameLabirin::afterClosing() {
    switch (_closingTarget) {
        case TARGET_MENU: ScreenTable::go("menu", kFade); break;
        case TARGET_CHOOSER: ScreenTable::go("chooser", kFade); break;
        case TARGET_RESULTS:
            PlayState::current().result.stars = 5;
            PlayState::current().result.game = GameId(3);
            LumoGUI::showDialog(this, "results");
            break;
        default: break;
    }
}

namespace {
const bool registered = ScreenTable::add("maze", [] { return SceneGameLabirin::createScene(); });
const bool listed = GameTable::add({.id = GameId::Maze,
                                    .screen = "maze",
                                    .chooserSlot = 5,
                                    .labelIn = "Labirin",
                                    .labelEn = "Maze",
                                    .endsOnResults = true,
                                    .theme = GameTheme::Game});
}  // namespace
