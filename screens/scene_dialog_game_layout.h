// The game chooser's layout and opening, in stage coordinates (ui/stage.h): where each chooser slot's
// button stands and when it pops in. Which game a slot shows, and its labels, come from the game
// table (ui/game_table.h).
#pragma once

#include "engine/base/math.h"
#include "ui/game_table.h"
#include "ui/stage.h"

namespace chooser_layout {

inline constexpr engine::Vec2 kBackground{512, 384};
inline constexpr engine::Vec2 kBoard{512, 384};
inline constexpr engine::Vec2 kTitle{512, 663};
inline constexpr engine::Vec2 kClose{891, 633};

struct Slot {
    engine::Vec2 at;
    double popIn;             // wait before the button scales in
    bool keepsMusic = false;  // the main theme runs on into the game's first screen
};
// Indexed by slot - 1: the top row left to right, then the bottom row. The left column pops in first,
// then the right one, then the middle. Only the coloring book (slot 1) keeps the main theme: its
// picture picker plays on under it.
inline constexpr Slot kSlots[GameTable::kChooserSlots] = {
    {{300, 490}, 0.44, true}, {{512, 490}, 0.64}, {{724, 490}, 0.54},
    {{300, 260}, 0.44},       {{512, 260}, 0.64}, {{724, 260}, 0.54},
};

// The opening: the board and the title grow at once, the close button after a wait, each game button
// after its slot's wait.
inline constexpr double kBoardPopIn = 0.5, kTitlePopIn = 0.25;
inline constexpr double kClosePopInWait = 0.34, kButtonPopIn = 0.5;

// The label under each game button: its centre kLabelBelow under the button's bottom edge.
inline constexpr const char* kLabelFont = "fonts/Simply Rounded Bold.ttf";
inline constexpr float kLabelSize = 26;
inline constexpr engine::Size kLabelBox{176, 80};
inline constexpr float kLabelBelow = 20;

// The fridge door: kFridgeDoor.x from the frame's left edge, left of the board at every device shape,
// under its label; it pops in after the games.
inline constexpr engine::Vec2 kFridgeDoor{72, 140};
// Indonesian, and English for every other language (as the game labels).
inline constexpr const char* kFridgeLabel[2] = {"Gambarku", "My pictures"};
inline constexpr double kFridgeDoorPopIn = 0.74;

constexpr bool slotsWithinStage() {
    for (const Slot& s : kSlots)
        if (s.at.x < 0 || s.at.x > stage::kSize.width || s.at.y < 0 || s.at.y > stage::kSize.height) return false;
    return true;
}
static_assert(slotsWithinStage(), "every game button stands on the stage");
static_assert(kSlots[0].popIn < kSlots[2].popIn && kSlots[2].popIn < kSlots[1].popIn,
              "the left column pops in first, then the right, then the middle");
static_assert(kClosePopInWait < kSlots[0].popIn, "the close button comes before the games");
// The door (100 wide) stands left of the board (Box.png, 760 wide, at kBoard) even when the frame's left
// edge is the stage's.
static_assert(kFridgeDoor.x + 50 < kBoard.x - 380, "the fridge door leaves the board and its games alone");
static_assert(kFridgeDoorPopIn > kSlots[1].popIn, "the door pops in after the games");

}  // namespace chooser_layout
