// The magic puzzle's layout and timings, in stage coordinates (ui/stage.h): the scenery, the three
// columns of silhouettes and how they glide, the row of coloured animals in its clipping window, the
// gauge, and the animals' pictures and name sounds. The behaviour is in scene_game_magic_puzzle.cpp.
#pragma once

#include "engine/base/math.h"
#include "ui/stage.h"

namespace puzzle_layout {

// ---- the deal --------------------------------------------------------------------------------------

inline constexpr int kAnimalKinds = 12;
inline constexpr int kPairs = 30;
inline constexpr int kColumns = 3;
inline constexpr int kColumnSize = 10;
static_assert(kColumns * kColumnSize == kPairs, "every silhouette stands in a column");

// The name sound of animal n is entry n - 1.
inline constexpr const char* kAnimalSounds[kAnimalKinds] = {
    "sfx/benda_kelinci", "sfx/benda_ikan",  "sfx/benda_anjing",     "sfx/benda_burung",
    "sfx/benda_domba",   "sfx/benda_ayam",  "sfx/benda_anak_bebek", "sfx/benda_sapi",
    "sfx/benda_babi",    "sfx/benda_bebek", "sfx/benda_kuda",       "sfx/benda_katak",
};
// Silhouette n is "gfx/SceneGameMagicPuzzle/Hewan<n>A.png", coloured animal n "...Hewan<n>B.png".
inline constexpr const char* kAnimalPicture = "gfx/SceneGameMagicPuzzle/Hewan%d%c.png";
inline constexpr char kSilhouetteKind = 'A', kColouredKind = 'B';

// ---- the scenery -----------------------------------------------------------------------------------

inline constexpr engine::Vec2 kBackground{512, 384};
// The three frames the columns glide behind, stretched to twice their height.
inline constexpr float kFrameX[kColumns] = {256, 513, 771};
inline constexpr float kFrameY = 507;
inline constexpr float kFrameScaleY = 2;
inline constexpr engine::Vec2 kPanel{512, 73};
inline constexpr engine::Vec2 kGauge{512, 158};

// ---- the columns -----------------------------------------------------------------------------------

// Silhouettes 0..9 stand in the middle column, 10..19 in the right one, 20..29 in the left one, from
// kColumnBottom upward kColumnStep apart (most start above the frame).
inline constexpr float kColumnX[kColumns] = {512, 769, 255};
inline constexpr float kColumnBottom = 410;
inline constexpr float kColumnStep = 145;
// Every kScrollInterval the columns start a move kScrollStep down (125 a second); a silhouette below
// kWrapBelow at that moment goes back up by kWrapBy at once.
inline constexpr float kScrollInterval = 0.8f;
inline constexpr float kScrollStep = 100;
inline constexpr float kWrapBelow = 100;
inline constexpr float kWrapBy = 1465;
// Each move is made in kScrollJumps jumps (30 a second, about 4 units each): the glide is slow enough
// to look as smooth as at 60, and every other frame has nothing of the columns to redraw.
inline constexpr int kScrollJumps = 24;
// The columns are drawn only inside this window: below it they lie behind the bottom panel, which is
// opaque there, so nothing of them is composited where it cannot be seen.
inline constexpr engine::Rect kColumnsWindow{0, 140, stage::kSize.width, stage::kSize.height};
// A silhouette lower than this lies behind the bottom panel and takes no drop.
inline constexpr float kLowestDrop = 190;

// ---- the row ---------------------------------------------------------------------------------------

// Coloured animal i at (kRowX + i * kRowStep, kRowY); after a match the rest slide one place left.
inline constexpr float kRowX = 180;
inline constexpr float kRowY = 70;
inline constexpr float kRowStep = 170;
inline constexpr double kRowSlide = 0.2;
// Animals outside this window are neither drawn nor picked up.
inline constexpr engine::Rect kRowWindow{55, -27, 870, 230};
// The row's largest picture: bigger animals are shrunk to fit it.
inline constexpr float kRowFitWidth = 158, kRowFitHeight = 121;
// The row pops in: each animal grows from nothing to its fitted size.
inline constexpr double kRowPopInWait = 0.5, kRowPopIn = 1.0;
// A wrong drop: the animal grows back in its place from nothing with one small jump.
inline constexpr double kReturn = 0.3;
inline constexpr float kReturnJump = 10;
inline constexpr int kDraggedZ = 99, kRestingZ = 2;

static_assert(kColumnX[0] > kColumnX[2] && kColumnX[1] > kColumnX[0], "middle, right, then left column");
static_assert(kColumnBottom - kScrollStep > kWrapBelow, "a column starts above the wrapping line");
static_assert(kRowWindow.origin.x >= 0 && kRowWindow.origin.x + kRowWindow.size.width <= stage::kSize.width,
              "the row's window lies within the stage");
static_assert(kRowX > kRowWindow.origin.x && kRowX + 4 * kRowStep < kRowWindow.origin.x + kRowWindow.size.width,
              "the first five animals of the row show in its window");
static_assert(kWrapBelow < kLowestDrop, "a silhouette goes back up only once it is behind the panel");

// ---- a match ---------------------------------------------------------------------------------------

inline constexpr int kBurstParticles = 12;
inline constexpr engine::Vec2 kBurstSpread{50, 50};
// The matched silhouette takes the coloured picture, transparent at kMatchScale, then grows back to
// 1 over kMatchSettle while it fades in over kMatchFadeIn.
inline constexpr float kMatchScale = 1.3f;
inline constexpr double kMatchSettle = 0.3, kMatchFadeIn = 0.2;

// ---- the gauge -------------------------------------------------------------------------------------

inline constexpr float kPointsPerMatch = 3;
inline constexpr double kGaugeFill = 0.5;
inline constexpr float kGaugeFull = 100;
// After the last match the gauge runs from its last match's points to full, then the results follow.
inline constexpr double kGaugeTopUp = 0.2;
inline constexpr double kResultsWait = 1.0;
static_assert(kPointsPerMatch * kPairs < kGaugeFull, "the last match leaves the gauge short of full");

}  // namespace puzzle_layout
