/*
 * Runs a maze walk: the player draws a way from the character with a finger, or taps a place in a
 * clear straight line, and the character walks to the cow. Both ways fill _pathX and _pathY
 * through recordPoint, and startWalking turns them into one action sequence ending in eraseLine
 * and judgeWalkEnd. Reaching the cow raises _mazeCounter and lays out the next maze; otherwise the
 * player goes on from where the character stands. _canStart is cleared while a stroke or walk is
 * under way, _walkPending lets a walk start once, and _freeze blocks play during the opening.
 */
#include "games/maze/scene_game_labirin.h"

#include <cmath>
#include <iterator>

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/animate.h"
#include "engine/action/ease.h"
#include "engine/render/texture.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "games/common/sparkle_trail.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace maze_layout;

namespace {

// Maze tables are written without the rise; walls, start and goal pass through here, and isFree
// takes the rise off again before asking onBoard.
Vec2 onStage(Point layout) { return {layout.x, layout.y + kRise}; }

// A throwaway node that never joins the scene: drawLine fills its dots and has the sheet draw it
// once. Dots are in the sheet's own coordinates.
class PenStroke : public Node {
public:
    std::vector<Vec2> dots;
    void draw(Renderer& renderer, const AffineTransform& transform) override {
        // Made at the first draw and shared by all later strokes.
        static const RefPtr<AlphaMask> pen = AlphaMask::disc(kPenRadius);
        const Vec2 half{pen->width() / 2.0f, pen->height() / 2.0f};
        for (Vec2 at : dots) {
            MaskDraw m;
            m.mask = pen.get();
            // The mask is placed by its corner, so half its size is taken off to centre the disc
            // on the dot.
            m.transform = transform * AffineTransform::translation(at.x - half.x, at.y - half.y);
            m.color = kInk;
            renderer.drawMask(m);
        }
    }
};

// The direction of a step: the largest of -dy, dy, -dx, dx, ties to the earlier.
int stepDirection(float dx, float dy) {
    // The result is 1 for falling y, 2 for rising y, 3 for falling x and 4 for rising x, matching
    // the tags in addWalkingStrips. A step of (30, -50) gives {50, -50, -30, 30} and so 1; a step
    // of no length also gives 1.
    const float candidates[] = {-dy, dy, -dx, dx};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (candidates[i] > candidates[best]) best = i;
    return best + 1;
}

}  // namespace

// Makes what lasts through all mazes; the pieces of a maze come and go in layOutMaze.
bool SceneGameLabirin::init() {
    if (!initGame(GameId::Maze, "SceneGameLabirin")) return false;
    if (auto background = LumoRes::createSprite("SceneGameLabirin/Background.png")) {
        background->setPosition(kBackgroundAt);
        addChild(background, 0);
    }
    // Holds the drawn line. Strokes add to it until eraseLine clears it at the end of a walk.
    auto sheet = RenderTexture::create(int(std::lround(frameRect().size.width)), int(stage::kSize.height));
    sheet->setPosition(kSheetAt);
    sheet->setName("sheet");
    _sheet = sheet.get();
    addChild(sheet, 2);

    addHomeButton();
    addBackButton();

    auto trail = drawing::makeSparkleTrail();
    trail->setScale(kTrailScale);
    trail->setName("trail");
    _trail = trail.get();
    addChild(trail, 100);
    return true;
}

void SceneGameLabirin::playOpening() {
    LumoAudio::playEffect("sfx/title_bermain6");
    playTheme();
    playCornerEntrance();
    _gameRunning = true;
    // Touches are refused until afterOpening lifts this.
    _freeze = true;
    _drawing = false;
    runAction(sequence({delay(kPlayAfter), call([this] { afterOpening(); })}));
}

void SceneGameLabirin::afterOpening() {
    _freeze = false;
    startGame();
}

void SceneGameLabirin::startGame() {
    _mazeCounter = 1;
    runAction(sequence({delay(kLayAfter), call([this] { layOutMaze(); })}));
}

// Looked up by tag at each use, because layOutMaze replaces the node; null before the first maze
// is laid out.
Node* SceneGameLabirin::character() const { return childByTag(kCharacterTag); }
Node* SceneGameLabirin::cow() const { return childByTag(kCowTag); }

// Each strip holds two square frames side by side. All four walkers run their animation from the
// start but stay hidden, and showWalkingStrip picks one. A strip that does not load is left out,
// so its tag may have no child.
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

// Clears the old maze and builds the one _mazeCounter names. Pieces are found by tag: a wall's tag
// is its index, and a piece needs a tag from 0 to kCharacterTag to be removed here and faded in
// below.
void SceneGameLabirin::layOutMaze() {
    for (int tag = 0; tag <= kCharacterTag; ++tag)
        while (childByTag(tag)) removeChildByTag(tag, true);
    _pathX.clear();
    _pathY.clear();
    // With a counter beyond the table the walls, start and goal of the maze before stay in force
    // and are laid out again.
    if (_mazeCounter >= 1 && _mazeCounter <= int(std::size(kMazes))) {
        const Maze& maze = kMazes[_mazeCounter - 1];
        _wallCount = kWallEntries;
        _wallVertical.assign(kWallEntries, 0);
        _wallPosition.assign(kWallEntries, {});
        // Filling starts after the unused leading entries, so a maze's horizontal and vertical
        // bales together must not exceed kWallEntries - kUnusedWalls.
        int index = kUnusedWalls;
        for (Point p : maze.horizontal) _wallPosition[index++] = onStage(p);
        for (Point p : maze.vertical) {
            _wallVertical[index] = 1;
            _wallPosition[index++] = onStage(p);
        }
        _start = onStage(maze.start);
        _goal = onStage(maze.goal);
    }

    RefPtr<Sprite> holder = LumoRes::createSprite("SceneGameLabirin/trans.png");
    if (!holder) {
        // The walk must go on without the invisible picture: an empty holder of its size.
        holder = Sprite::create();
        holder->setContentSize(kHolderSize);
    }
    addWalkingStrips(holder.get());
    holder->setAnchorPoint(kHolderAnchor);
    holder->setPosition(_start);
    // The fade below runs on the holder; without the cascade it would not reach the strips inside.
    holder->setCascadeOpacityEnabled(true);
    holder->setOpacity(0);
    holder->setName("character");
    addChild(holder, 2, kCharacterTag);

    if (auto start = LumoRes::createSprite("SceneGameLabirin/Start.png")) {
        start->setPosition(_start);
        start->setOpacity(0);
        start->setName("start");
        addChild(start, 0, kStartTag);
    }
    for (int i = 0; i < _wallCount; ++i) {
        auto wall = LumoRes::createSprite(_wallVertical[i] ? "SceneGameLabirin/JeramiVertikal.png"
                                                           : "SceneGameLabirin/JeramiHorizontal.png");
        if (!wall) continue;
        wall->setPosition(_wallPosition[i]);
        // The leading entries lie their own width left of the frame.
        if (i < kUnusedWalls) wall->setPositionX(leftEdge() - wall->contentSize().width);
        wall->setOpacity(0);
        addChild(wall, 0, i);
    }
    if (auto cow = LumoRes::createSprite("SceneGameLabirin/Sapi.png")) {
        cow->setPosition(_goal);
        cow->setOpacity(0);
        cow->setName("cow");
        cow->runAction(repeatForever(sequence({fadeOut(kCowFadeOut), fadeIn(kCowFadeIn), delay(kCowRest)})));
        addChild(cow, 0, kCowTag);
    }

    // k counts the children actually found, so a picture that failed to load leaves no gap in the
    // staggered fade.
    int k = 0;
    for (int tag = 0; tag <= kCharacterTag; ++tag)
        if (Node* child = childByTag(tag))
            child->runAction(sequence({delay(k++ / kFadeInsPerSecond), fadeIn(kFadeIn)}));

    // The hop ends where it began, and strokes are allowed after it, so the first walk starts from
    // a character at rest on _start.
    holder->runAction(sequence({delay(kJumpAfter), call([this] { showWalkingStrip(1); }),
                                jumpBy(kJump, {0, 0}, kJumpHeight, 1), call([this] { allowStroke(); })}));
}

void SceneGameLabirin::showWalkingStrip(int direction) {
    Node* holder = character();
    if (!holder) return;
    for (int tag = 1; tag <= 4; ++tag)
        if (Node* walker = holder->childByTag(tag)) walker->setVisible(tag == direction);
}

// A press on the character starts a stroke when one is allowed; any other press by a free finger
// is handed to _tap, which decides at the lift whether it was a tap.
bool SceneGameLabirin::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    // While a finger owns the stroke, no other finger starts one. A press with the owner's own id
    // means its lift never came, so it may start one.
    const bool free = _strokeFinger == kNoFinger || _strokeFinger == touch.id;
    const Vec2 at = stagePoint(touch);
    Node* holder = character();
    if (free && _canStart && _gameRunning && holder && holder->takesTouchAt(touch.location)) {
        // Without this, a tap's delayed walk could still set off if the stroke ended before
        // recording a point, since startWalking then sets _canStart again.
        stopActionByTag(kSetOffTag);
        _walkPending = true;
        _drawing = true;
        _canStart = false;
        _strokeFinger = touch.id;
        _pathX.clear();
        _pathY.clear();
        _moveCounter = 0;
        // The line goes on from the finger, the walk from the character's position; the two differ
        // when the press is off that point.
        _strokeEnd = at;
        _walkEnd = holder->position();
    } else if (free) {
        _tap.press(touch);
    }
    return true;
}

// Draws to the furthest free point of each move but records fewer points for the walk: one every
// kMovesPerPoint moves, plus corners where a straight step would hit a bale.
void SceneGameLabirin::onTouchMoved(const Touch& touch) {
    _tap.move(touch);
    if (!_gameRunning || !_drawing || touch.id != _strokeFinger) return;
    const Vec2 finger = stagePoint(touch);
    const Vec2 from = _strokeEnd;
    const Vec2 at = lastFreePoint(from, finger);
    _trail->setPosition(at);
    _trail->setEmissionRate(kTrailRate);
    drawLine(at, from);
    _strokeEnd = at;
    if (at != finger) {
        // The way to the finger touches a bale or leaves the board: the stroke ends where it was free.
        _drawing = false;
        startWalking(at);
        return;
    }
    // A walk step that would cut across a bale turns at the finger's point before this move.
    if (lastFreePoint(_walkEnd, at) != at && from != _walkEnd && isFree(from)) recordPoint(from);
    if (++_moveCounter >= kMovesPerPoint) {
        _moveCounter = 0;
        recordPoint(at);
    }
}

// A point must be on the board, inside the visible frame and outside the box of every wall. A wall
// whose picture did not load has no node and blocks nothing.
bool SceneGameLabirin::isFree(Vec2 p) const {
    if (!onBoard({p.x, p.y - kRise}) || !frameRect().contains(p)) return false;
    for (int tag = 0; tag < _wallCount; ++tag) {
        Node* wall = childByTag(tag);
        if (wall && wall->boundingBox().contains(p)) return false;
    }
    return true;
}

// Samples the way at most one unit apart, so a thin bale is not jumped over: (100, 100) to (103,
// 104) is 5 long and is tested at 5 points. The start is not tested; if the first sample is
// blocked, the start comes back. A clear way returns `to` itself, which lets callers compare with
// != exactly.
Vec2 SceneGameLabirin::lastFreePoint(Vec2 from, Vec2 to) const {
    const int steps = int(std::ceil(from.distance(to)));
    Vec2 last = from;
    for (int i = 1; i <= steps; ++i) {
        const Vec2 p = i == steps ? to : from + (to - from) * (float(i) / float(steps));
        if (!isFree(p)) return last;
        last = p;
    }
    return to;
}

// Keeps the two lists the same length and _walkEnd at the last planned point, from which
// onTouchMoved tests the next step.
void SceneGameLabirin::recordPoint(Vec2 p) {
    _pathX.push_back(p.x);
    _pathY.push_back(p.y);
    _walkEnd = p;
}

void SceneGameLabirin::drawLine(Vec2 to, Vec2 from) {
    const Vec2 c = _sheet->convertToNodeSpace(convertToWorldSpace(to));
    const Vec2 p = _sheet->convertToNodeSpace(convertToWorldSpace(from));
    const float d = (p - c).length();
    PenStroke stroke;
    // Equal points would give the loop no turn and leave no ink, so one dot is stamped.
    if (d == 0) {
        stroke.dots.push_back(c);
    } else {
        // Dots go one unit apart from the new end towards the old: a distance of 2.5 gives dots at
        // 0, 1 and 2.
        for (int k = 0; float(k) < d; ++k) stroke.dots.push_back(c + (p - c) * (float(k) / d));
    }
    _sheet->begin();
    _sheet->drawNode(stroke);
    _sheet->end();
}

// A lift that completes a tap goes to walkTo. Lifts of fingers other than the stroke's owner are
// ignored, so they cannot end the stroke.
void SceneGameLabirin::onTouchEnded(const Touch& touch) {
    if (_tap.lift(touch)) {
        walkTo(stagePoint(touch));
        return;
    }
    if (_strokeFinger != kNoFinger && touch.id != _strokeFinger) return;
    _strokeFinger = kNoFinger;
    _trail->setEmissionRate(0);
    startWalking(stagePoint(touch));
}

// Walks in a straight line or not at all: no way round a bale is searched, and a blocked tap just
// plays a sound.
void SceneGameLabirin::walkTo(Vec2 p) {
    Node* holder = character();
    if (!_canStart || !_gameRunning || _freeze || !holder) return;
    if (lastFreePoint(holder->position(), p) != p) {
        LumoAudio::playEffect("sfx/bendabalik");
        return;
    }
    // The character turns to the tap and sets off a moment later; meanwhile a stroke started on it
    // wins and a second tap changes the aim.
    const Vec2 way = p - holder->position();
    showWalkingStrip(stepDirection(way.x, way.y));
    stopActionByTag(kSetOffTag);
    auto setOff = sequence({delay(kTapSetOff), call([this, p] { setOffTo(p); })});
    // The tag lets a later tap or a stroke find and stop this action.
    setOff->setTag(kSetOffTag);
    runAction(setOff);
}

// The conditions are tested again because a stroke may have begun during the delay. The way itself
// needs no new test, as the character stands still while _canStart holds.
void SceneGameLabirin::setOffTo(Vec2 p) {
    if (!_canStart || !_gameRunning || _freeze) return;
    _canStart = false;
    _walkPending = true;
    _pathX.clear();
    _pathY.clear();
    recordPoint(p);
    startWalking(p);
}

// The point passed in is not used; the walk follows the recorded points. A stroke stopped by a
// bale calls this at once and again when the finger lifts, and _walkPending makes the second call
// do nothing.
void SceneGameLabirin::startWalking(Vec2) {
    // A stroke that outlives the screen (the screen is closing) starts no walk and no looping sound.
    if (!_walkPending || !_gameRunning || _freeze) return;
    _walkPending = false;
    _drawing = false;
    // Nothing was recorded, so there is no walk and the player may start again at once.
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
        steps.push_back(call([this, direction] { showWalkingStrip(direction); }));
        // Time follows length, so the speed is the same on long and short steps. A step of (30,
        // 40) shows strip 2 and takes 50 / kWalkSpeed.
        steps.push_back(moveTo(step.length() / kWalkSpeed, to));
        // The moves have not run yet, so the next step is measured from the planned point, not
        // from the holder.
        from = to;
    }
    steps.push_back(call([this] { eraseLine(); }));
    steps.push_back(call([this] { judgeWalkEnd(); }));
    holder->runAction(sequence(std::move(steps)));
}

void SceneGameLabirin::eraseLine() {
    _sheet->clear({0, 0, 0, 0});
    LumoAudio::stop(_walkingSound);
    _walkingSound = -1;
}

void SceneGameLabirin::judgeWalkEnd() {
    if (_freeze) return;
    // Comes before the star sound below, which it would otherwise cut off.
    LumoAudio::stopAllEffects();
    Node* holder = character();
    Node* goal = cow();
    // What counts is the character's position point inside the cow's box, not an overlap of the
    // two pictures. On a win _canStart stays false, so no stroke begins before the next maze is
    // ready.
    if (!holder || !goal || !goal->boundingBox().contains(holder->position())) {
        _canStart = true;
        return;
    }
    ++_mazeCounter;
    showWalkingStrip(1);
    // Hidden and not removed, because its position is still needed for the egg and the burst.
    goal->setVisible(false);
    holder->runAction(
        sequence({jumpBy(kJump, {0, 0}, kJumpHeight, 1), delay(kNextAfter), call([this] { layOutMaze(); })}));
    LumoAudio::playEffect("sfx/star");
    if (auto egg = LumoRes::createSprite("SceneGameLabirin/LightingEgg.png")) {
        egg->setPosition(goal->position());
        egg->setOpacity(0);
        egg->setName("egg");
        egg->runAction(sequence({fadeIn(kEggFadeIn), scaleTo(kEggSwell, kEggSwellScale),
                                 scaleTo(kEggShrink, kEggShrinkScale), delay(kEggRest), removeSelf()}));
        addChild(egg, 4);
    }
    LumoGUI::showPartikel(this, goal->position(), kBurstParticles, kBurstSpread);
    // The counter was raised above, so after maze n it holds n + 1 and passes kPlayedMazes once
    // the last played maze is won.
    if (_mazeCounter > kPlayedMazes) runAction(sequence({delay(kResultsAfter), call([this] { finish(5); })}));
}

namespace {
// Entered while this constant is initialised at program start; the scene is made later, when the
// function is called.
const bool listed = GameTable::add({GameId::Maze, "maze", 5, "Labirin", "Maze", true, GameTheme::Game},
                                   [] { return SceneGameLabirin::createScene(); });
}  // namespace
