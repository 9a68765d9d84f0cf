// The maze game: a maze of hay bales on an 8 x 6 grid, a walking character on the start tile and a
// cow blinking on the goal cell. The child puts a finger on the character and draws a path; the path
// shows as a black line on the drawing sheet and every eighth move event records a point. When the
// finger lifts, or as soon as the line touches a bale, the character walks through the recorded
// points at 150 units per second, facing each step's direction. A walk that ends inside the cow
// shows a glowing egg and a star burst and lays out the next maze; otherwise the line goes and the
// child draws on from where the character stands. After the third maze the results dialog opens.
//
// Layout positions are design units of the 1024-wide area; sprites go to (m + x, y + 40), m being
// the side margin. Children tagged 0 to 103 belong to the maze (walls by index, start tile, cow,
// character) and are replaced as a whole when a maze is laid out. Main thread.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class MenuItem;
class ParticleEmitter;
class RenderTexture;
class Scene;
class Sprite;
}  // namespace engine

class SceneGameLabirin : public LumoScreen {
public:
    enum Target { TARGET_MENU = 0, TARGET_CHOOSER = 1, TARGET_RESULTS = 2 };
    static constexpr int kStartTag = 101;
    static constexpr int kCowTag = 102;
    static constexpr int kCharacterTag = 103;
    static constexpr int kMazeCount = 3;
    static constexpr int kWallEntries = 65;
    // Design units per second.
    static constexpr float kWalkSpeed = 150;
    // Every this many move events, the finger's point is recorded.
    static constexpr int kMovesPerPoint = 8;
    static constexpr float kLayoutRise = 40;
    static constexpr double kFade = 0.5;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameLabirin>(); }
    static engine::RefPtr<SceneGameLabirin> create() { return createScreen<SceneGameLabirin>(); }
    bool init();
    void onEnter() override;

    void playOpening();
    void afterOpening();
    void playClosing();
    void afterClosing();
    void unfreeze() { _freeze = false; }

    void startGame();
    // Lays out the maze of the counter (1 to 4).
    void resetLabirin();
    // Starts the walk along the recorded points; `end` is where the stroke ended.
    void startJalan(engine::Vec2 end);
    // Shows the walking strip of a direction: 1 down, 2 up, 3 toward smaller x, 4 toward larger x.
    void animasiGambar(int direction);
    // Erases the line and stops the walking sound.
    void hapus();
    // Judges where the walk ended.
    void cekSelesai();
    void bTouchFinish() { _canStart = true; }

    virtual void ButtonHomeCallback(engine::MenuItem& button);
    virtual void ButtonBackCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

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
    void leave(int target);
    // Draws the finger's segment from `from` to `to` (layer space) into the sheet.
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
    int _moveCounter = 0;
    // The finger drawing the current stroke; other fingers neither draw nor end it.
    int _strokeTouch = 0;
    int _walkingSound = -1;

    engine::RenderTexture* _sheet = nullptr;
    engine::ParticleEmitter* _trail = nullptr;
    engine::Button* _buttonHome = nullptr;
    engine::Button* _buttonBack = nullptr;
};
