// The maze game: a maze of hay bales on an 8 x 6 grid, a walking character on the start tile and a
// cow blinking on the goal cell. The child puts a finger on the character and draws a path; the path
// shows as a black line on the drawing sheet and every eighth move event of the stroke records a point
// (and so does the point where a walk step would otherwise cut across a bale). When the finger lifts,
// or as soon as the way between two of its points touches a bale or leaves the board (the grid inside
// the outer frame, and the window), the line ends at its last free point and the character walks
// through the recorded points at 150 units per second, facing each step's direction. A walk that ends inside the cow
// shows a glowing egg and a star burst and lays out the next maze; otherwise the line goes and the
// child draws on from where the character stands. A tap on the board, while a stroke may start, walks
// the character straight there when the way from where it stands touches no bale and stays on the
// board (it turns to the tap and sets off kTapSetOff later); a way through a bale is refused with the
// "goes back" sound and the character stays. After the
// third maze the game finishes on the results dialog with five stars.
//
// The stroke belongs to the finger that started it on the character: other fingers neither draw,
// nor end it, nor start a stroke of their own until that finger lifts, even after the stroke has ended
// on a bale. The layouts and timings are scene_game_labirin_layout.h; a thing of a layout at (x, y)
// stands at (x, y + 40) on the stage. Children tagged 0 to 103 belong to the maze (walls by index,
// start tile, cow, character) and are replaced as a whole when a maze is laid out. Main thread.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "games/common/game_screen.h"
#include "games/maze/scene_game_labirin_layout.h"

namespace engine {
class ParticleEmitter;
class RenderTexture;
class Scene;
}  // namespace engine

class SceneGameLabirin : public GameScreen {
public:
    static constexpr int kStartTag = 101;
    static constexpr int kCowTag = 102;
    static constexpr int kCharacterTag = 103;
    static_assert(maze_layout::kWallEntries <= kStartTag, "wall tags stay below the start tile's");
    static constexpr float kWalkSpeed = maze_layout::kWalkSpeed;
    static constexpr int kMovesPerPoint = maze_layout::kMovesPerPoint;
    static constexpr float kLayoutRise = maze_layout::kRise;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameLabirin>(); }
    static engine::RefPtr<SceneGameLabirin> create() { return createScreen<SceneGameLabirin>(); }
    bool init();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // Read by tests and scripts.
    int mazeCounter() const { return _mazeCounter; }
    bool gameRunning() const { return _gameRunning; }
    bool canStart() const { return _canStart; }
    bool isDrawing() const { return _drawing; }
    bool walkPending() const { return _walkPending; }
    size_t recordedPoints() const { return _pathX.size(); }
    engine::Vec2 recordedPoint(size_t i) const { return {_pathX.at(i), _pathY.at(i)}; }
    int wallCount() const { return _wallCount; }
    engine::RenderTexture* sheet() const { return _sheet; }
    engine::ParticleEmitter* trail() const { return _trail; }
    engine::Node* character() const;
    engine::Node* cow() const;

private:
    static constexpr int kNoFinger = -1;
    static constexpr int kSetOffTag = 1;  // the screen's action that starts a tap's walk

    void playOpening() override;
    void afterOpening();
    void startGame();
    // Lays out the maze of the counter (1 to 4).
    void layOutMaze();
    // A tap at a stage point: walks the character straight there when the way is free, else refuses.
    void walkTo(engine::Vec2 p);
    void setOffTo(engine::Vec2 p);
    // Starts the walk along the recorded points; `end` is where the stroke ended.
    void startWalking(engine::Vec2 end);
    // Shows the walking strip of a direction: 1 down, 2 up, 3 toward smaller x, 4 toward larger x.
    void showWalkingStrip(int direction);
    // Erases the line and stops the walking sound.
    void eraseLine();
    // Judges where the walk ended: at the cow, the next maze; elsewhere, a new stroke from there.
    void judgeWalkEnd();
    void allowStroke() { _canStart = true; }
    // Whether a stroke may reach a stage point: on the board, inside the frame and on no bale.
    bool isFree(engine::Vec2 p) const;
    // The last free point on the way from `from` to `to`, judged a unit apart (`from` itself is not
    // judged): `to` when the whole way is free.
    engine::Vec2 lastFreePoint(engine::Vec2 from, engine::Vec2 to) const;
    // Adds a point to the walk.
    void recordPoint(engine::Vec2 p);
    // Draws the finger's segment from `from` to `to` (stage points) into the sheet.
    void drawLine(engine::Vec2 to, engine::Vec2 from);
    void addWalkingStrips(engine::Node* holder);

    bool _gameRunning = false;
    bool _walkPending = false;
    bool _drawing = false;
    bool _canStart = false;
    int _mazeCounter = 0;
    int _wallCount = 0;
    std::vector<int> _wallVertical;
    std::vector<engine::Vec2> _wallPosition;
    engine::Vec2 _start, _goal;
    std::vector<float> _pathX, _pathY;
    // Move events since the last recorded point; every stroke counts from zero.
    int _moveCounter = 0;
    // Where the stroke's line ends (its last free point) and where the walk recorded so far ends.
    engine::Vec2 _strokeEnd, _walkEnd;
    // The finger that started the stroke, from its press on the character until it lifts.
    int _strokeFinger = kNoFinger;
    // A press off the character that may end as a tap (a walk there).
    TapWatch _tap;
    int _walkingSound = -1;

    engine::RenderTexture* _sheet = nullptr;
    engine::ParticleEmitter* _trail = nullptr;
};
