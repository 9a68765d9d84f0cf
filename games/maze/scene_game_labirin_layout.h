// The maze's layouts and timings: four mazes of hay bales on an 8 x 6 grid of cells about 95 wide and
// 97 high (horizontal bales between rows, vertical ones between columns, the outer frame closed), the
// walking strips, the pen, and how long each move takes. Layout coordinates are stage coordinates
// (1024 x 768, ui/stage.h) but for the rise: a thing of the layout at (x, y) stands at (x, y + kRise).
// Times are seconds. Checked at compile time: every maze fills the 65 wall entries and lies inside the
// stage, and its start and goal lie on the board.
#pragma once

#include <iterator>
#include <span>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "ui/stage.h"

namespace maze_layout {

struct Point {
    float x, y;
};

// Layout positions of the bales, one maze after another.
// Maze 1 (horizontal bales are wall entries 2 to 39, vertical ones 40 to 64).
inline constexpr Point kHorizontal1[] = {
    {180, 670}, {275, 670}, {370, 670}, {465, 670}, {560, 670}, {655, 670}, {750, 670}, {845, 670},
    {179, 574}, {368, 575}, {656, 574}, {273, 479}, {368, 479}, {463, 479}, {558, 479}, {850, 478},
    {181, 384}, {275, 384}, {656, 383}, {753, 384}, {276, 287}, {373, 289}, {565, 287}, {660, 287},
    {755, 287}, {467, 192}, {562, 192}, {657, 192}, {752, 192}, {847, 192}, {180, 99},  {275, 99},
    {370, 99},  {465, 99},  {560, 99},  {655, 99},  {750, 99},  {845, 99}};
inline constexpr Point kVertical1[] = {
    {132, 623}, {132, 526}, {132, 429}, {132, 332}, {132, 235}, {132, 138}, {227, 242}, {322, 146}, {419, 525},
    {419, 428}, {419, 331}, {419, 234}, {513, 624}, {514, 432}, {513, 337}, {607, 528}, {705, 527}, {799, 625},
    {801, 431}, {894, 625}, {894, 528}, {894, 431}, {894, 334}, {894, 237}, {894, 140}};
// Maze 2 (2 to 31, 32 to 64).
inline constexpr Point kHorizontal2[] = {{178, 671}, {273, 671}, {368, 671}, {463, 671}, {558, 671}, {653, 671},
                                         {748, 671}, {843, 671}, {467, 573}, {751, 573}, {561, 480}, {658, 480},
                                         {276, 384}, {371, 384}, {466, 384}, {847, 384}, {183, 289}, {465, 289},
                                         {557, 289}, {752, 289}, {274, 191}, {659, 191}, {179, 96},  {274, 96},
                                         {369, 96},  {464, 96},  {559, 96},  {654, 96},  {749, 96},  {844, 96}};
inline constexpr Point kVertical2[] = {
    {132, 624}, {132, 527}, {132, 430}, {132, 333}, {132, 236}, {132, 139}, {227, 527}, {226, 434}, {322, 622},
    {322, 530}, {322, 335}, {322, 241}, {417, 621}, {417, 530}, {417, 239}, {512, 528}, {512, 435}, {512, 146},
    {609, 624}, {609, 339}, {609, 240}, {609, 146}, {705, 527}, {705, 430}, {705, 333}, {799, 433}, {799, 241},
    {893, 625}, {893, 528}, {893, 431}, {893, 334}, {893, 237}, {893, 140}};
// Maze 3 (2 to 38, 39 to 64).
inline constexpr Point kHorizontal3[] = {
    {180, 669}, {275, 669}, {370, 669}, {465, 669}, {560, 669}, {655, 669}, {750, 669}, {845, 669},
    {465, 574}, {750, 574}, {278, 479}, {369, 479}, {562, 479}, {655, 479}, {848, 479}, {179, 383},
    {271, 383}, {466, 383}, {561, 383}, {656, 383}, {751, 383}, {180, 288}, {275, 288}, {370, 288},
    {848, 288}, {274, 192}, {369, 192}, {464, 192}, {751, 192}, {178, 98},  {273, 98},  {368, 98},
    {463, 98},  {558, 98},  {653, 98},  {748, 98},  {843, 98}};
inline constexpr Point kVertical3[] = {
    {132, 626}, {132, 529}, {132, 432}, {132, 335}, {132, 238}, {132, 141}, {225, 528}, {322, 623}, {417, 526},
    {418, 432}, {513, 338}, {513, 243}, {609, 622}, {609, 528}, {609, 241}, {609, 146}, {705, 338}, {705, 242},
    {799, 526}, {799, 433}, {893, 624}, {893, 527}, {893, 430}, {893, 333}, {893, 236}, {893, 139}};
// Maze 4 (2 to 33, 34 to 64), laid out only as the game ends.
inline constexpr Point kHorizontal4[] = {
    {179, 671}, {274, 671}, {369, 671}, {464, 671}, {559, 671}, {654, 671}, {749, 671}, {844, 671},
    {273, 574}, {368, 574}, {660, 574}, {467, 480}, {561, 480}, {753, 480}, {369, 384}, {655, 384},
    {275, 289}, {466, 289}, {655, 289}, {748, 289}, {274, 194}, {369, 194}, {464, 194}, {559, 194},
    {177, 97},  {272, 97},  {367, 97},  {462, 97},  {557, 97},  {652, 97},  {747, 97},  {842, 97}};
inline constexpr Point kVertical4[] = {
    {131, 627}, {131, 530}, {131, 433}, {131, 336}, {131, 239}, {131, 142}, {228, 528}, {228, 431},
    {228, 334}, {321, 531}, {321, 432}, {321, 243}, {418, 430}, {418, 336}, {512, 625}, {512, 531},
    {512, 336}, {610, 529}, {610, 431}, {610, 241}, {706, 145}, {798, 526}, {798, 429}, {798, 332},
    {798, 235}, {895, 627}, {895, 530}, {895, 433}, {895, 336}, {895, 239}, {895, 142}};

struct Maze {
    Point start, goal;
    std::span<const Point> horizontal, vertical;
};

inline constexpr Maze kMazes[] = {
    {{847, 623}, {847, 145}, kHorizontal1, kVertical1},
    {{560, 146}, {466, 624}, kHorizontal2, kVertical2},
    {{180, 337}, {846, 429}, kHorizontal3, kVertical3},
    {{465, 336}, {372, 435}, kHorizontal4, kVertical4},
};
// The mazes played; the one after them is laid out only as the game ends.
inline constexpr int kPlayedMazes = 3;
static_assert(std::size(kMazes) == kPlayedMazes + 1);

// Every layout has this many wall entries: two leading ones kept out of play (placed left of the
// frame), then its horizontal bales, then its vertical ones.
inline constexpr int kWallEntries = 65;
inline constexpr int kUnusedWalls = 2;
inline constexpr float kRise = 40;

constexpr bool insideStage(Point p) {
    return p.x > 0 && p.x < stage::kSize.width && p.y + kRise > 0 && p.y + kRise < stage::kSize.height;
}
constexpr bool mazesAreWhole() {
    for (const Maze& maze : kMazes) {
        if (maze.horizontal.size() + maze.vertical.size() + kUnusedWalls != kWallEntries) return false;
        if (!insideStage(maze.start) || !insideStage(maze.goal)) return false;
        for (Point p : maze.horizontal)
            if (!insideStage(p)) return false;
        for (Point p : maze.vertical)
            if (!insideStage(p)) return false;
    }
    return true;
}
static_assert(mazesAreWhole(), "each maze fills the wall entries, inside the stage");

// The board: the grid inside the outer frame of bales (the frame's bale centres of every maze, in
// layout coordinates). A stroke never leaves it, so the character never walks off it.
inline constexpr float kBoardLeft = 131, kBoardRight = 895, kBoardBottom = 96, kBoardTop = 671;
constexpr bool onBoard(Point p) {
    return p.x > kBoardLeft && p.x < kBoardRight && p.y > kBoardBottom && p.y < kBoardTop;
}
constexpr bool startsAndGoalsOnBoard() {
    for (const Maze& maze : kMazes)
        if (!onBoard(maze.start) || !onBoard(maze.goal)) return false;
    return true;
}
static_assert(startsAndGoalsOnBoard(), "every character and cow stand on the board");

inline constexpr engine::Vec2 kBackgroundAt{512, 384};
// The drawing sheet: as wide as the frame, the stage's height, a little below the centre.
inline constexpr engine::Vec2 kSheetAt{512, 378};

// The character: an invisible holder of four walking strips, one shown at a time.
inline constexpr engine::Size kHolderSize{90, 115};  // when its picture is missing
inline constexpr engine::Vec2 kHolderAnchor{0.5f, 0.25f};
inline constexpr const char* kStrips[] = {
    "gfx/SceneGameLabirin/JalanDepan.png",     // 1: moving down
    "gfx/SceneGameLabirin/JalanBelakang.png",  // 2: moving up
    "gfx/SceneGameLabirin/JalanKanan.png",     // 3: toward smaller x
    "gfx/SceneGameLabirin/JalanKiri.png",      // 4: toward larger x
};
inline constexpr engine::Vec2 kStripPlace{45, 57.5f};
inline constexpr float kStripFrame = 100;
inline constexpr double kStripFrameTime = 0.2;

// The pen: a circle of radius 3 outlined 5 wide covers a round dot of radius 5.5 (its inner hole,
// radius 0.5, never shows), stamped once per unit along the finger's segment.
inline constexpr float kPenRadius = 3 + 5 / 2.0f;
inline constexpr engine::Color4B kInk{0, 0, 0, 255};
inline constexpr float kTrailScale = 0.7f;
inline constexpr float kTrailRate = 50;  // particles a second while the finger draws

// Every this many move events, the finger's point is recorded; the character walks through the
// recorded points at kWalkSpeed units a second.
inline constexpr int kMovesPerPoint = 8;
inline constexpr float kWalkSpeed = 150;
// A tap on the board: the character turns to it and sets off this long after.
inline constexpr double kTapSetOff = 0.2;

// The opening: play starts kPlayAfter after it, and the first maze is laid out kLayAfter later.
inline constexpr double kPlayAfter = 0.5;
inline constexpr double kLayAfter = 0.1;
// A maze appears thing after thing, kFadeInsPerSecond of them a second, each fading in over kFadeIn.
inline constexpr double kFadeInsPerSecond = 50;
inline constexpr double kFadeIn = 0.3;
// The cow blinks: out, in, a rest.
inline constexpr double kCowFadeOut = 0.5, kCowFadeIn = 0.25, kCowRest = 0.5;
// The character's jump in place: when a maze is laid out (after kJumpAfter) and when it finds the cow
// (the next maze kNextAfter after the jump).
inline constexpr double kJumpAfter = 0.1;
inline constexpr double kJump = 0.6;
inline constexpr float kJumpHeight = 20;
inline constexpr double kNextAfter = 0.1;
// The glowing egg at the cow: fades in, swells, shrinks, rests, goes.
inline constexpr double kEggFadeIn = 0.1, kEggSwell = 0.2, kEggShrink = 0.2, kEggRest = 0.2;
inline constexpr float kEggSwellScale = 1.3f, kEggShrinkScale = 0.73f;
inline constexpr int kBurstParticles = 6;
inline constexpr engine::Vec2 kBurstSpread{20, 20};
// After the last maze the results come this long after the cow is found.
inline constexpr double kResultsAfter = 1.0;

}  // namespace maze_layout
