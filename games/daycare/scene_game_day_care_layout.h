// Where the animal day care puts its animals, spots, tufts, panel and tools, and how its stages count:
// positions in stage coordinates (1024 x 768, ui/stage.h), times in seconds, opacities 0..255. What
// hugs the left edge (the panel and its buttons) is given from that edge, the shower's waiting places
// from the right edge. Checked at compile time: every spot and tuft on the stage, the animals' frame
// orders within their sheets, the stage steps that reach full strength and nothing exactly.
#pragma once

#include <iterator>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "games/daycare/day_care_common.h"
#include "ui/stage.h"

namespace daycare_layout {

using engine::Vec2;

inline constexpr int kSpots = 15;
inline constexpr int kTufts = 10;

// Full strength of a dirt spot, foam, water drop or tuft; each hit moves it by its stage's step.
inline constexpr int kFull = 225;
inline constexpr int kSoapStep = 75;    // a dirt spot to foam in three hits
inline constexpr int kShowerStep = 15;  // a foam to water drops in fifteen
inline constexpr int kTowelStep = 25;   // a drop dried in nine
inline constexpr int kTuftStep = 25;    // a tuft raised by the towel, or combed flat, in nine
static_assert(kFull % kSoapStep == 0 && kFull % kShowerStep == 0 && kFull % kTowelStep == 0 && kFull % kTuftStep == 0,
              "every stage ends on exactly 0 or full strength");

// The animals, in the order they take turns (PlayState's dayCare.animal 1, 2, 3).
struct Animal {
    const char* sheet;          // 740 x 740 frames, two to a row
    const char* fur;            // the tufts' picture
    const char* stageEndSound;  // played when a stage is done
    Vec2 at;
    const char* frames;  // the animation loop, sheet frames A (top left), B (top right), C...
    int sheetFrames;
    Vec2 spots[kSpots];
    Vec2 tufts[kTufts];
};
inline constexpr int kPig = 1, kHorse = 2, kCow = 3;
inline constexpr Animal kAnimals[] = {
    {"gfx/SceneGameDayCare/HewanBabi.png",
     "SceneGameDayCare/BuluBabi.png",
     "sfx/babi",
     {561, 440},
     "ABCDCBABCDEF",
     6,
     {{654, 602},
      {643, 442},
      {652, 514},
      {397, 346},
      {584, 330},
      {669, 377},
      {569, 258},
      {732, 376},
      {344, 400},
      {646, 298},
      {392, 528},
      {502, 622},
      {706, 289},
      {508, 534},
      {584, 330}},
     {{349, 416},
      {664, 275},
      {732, 343},
      {381, 502},
      {622, 502},
      {644, 392},
      {507, 541},
      {565, 268},
      {566, 598},
      {389, 370}}},
    {"gfx/SceneGameDayCare/HewanKuda.png",
     "SceneGameDayCare/BuluKuda.png",
     "sfx/kuda",
     {576, 456},
     "ABCDCBABCDEF",
     6,
     {{703, 333},
      {676, 446},
      {573, 364},
      {479, 393},
      {471, 564},
      {612, 433},
      {370, 572},
      {716, 400},
      {505, 342},
      {640, 342},
      {456, 438},
      {539, 404},
      {514, 474},
      {647, 398},
      {420, 519}},
     {{518, 470},
      {644, 435},
      {693, 420},
      {691, 363},
      {630, 357},
      {564, 354},
      {381, 550},
      {450, 509},
      {562, 400},
      {491, 397}}},
    {"gfx/SceneGameDayCare/HewanSapi.png",
     "SceneGameDayCare/BuluSapi.png",
     "sfx/sapi",
     {551, 456},
     "ABCDCBABCDCD",
     4,
     {{710, 375},
      {676, 446},
      {773, 402},
      {477, 486},
      {441, 393},
      {558, 511},
      {299, 596},
      {764, 321},
      {545, 313},
      {622, 326},
      {281, 502},
      {558, 420},
      {628, 396},
      {360, 393},
      {365, 504}},
     {{575, 474},
      {700, 382},
      {638, 451},
      {763, 431},
      {636, 376},
      {522, 339},
      {771, 362},
      {572, 398},
      {557, 570},
      {718, 306}}},
};
static_assert(std::size(kAnimals) == kCow);
inline constexpr float kSheetFrame = 740;
inline constexpr double kAnimalFrameTime = 0.2;

// The pig's tufts 2 and 8 lie on its belly and wear the belly fur; the cow's fifth spot lies turned by
// 90 degrees and mirrored.
inline constexpr const char* kBellyFur = "gfx/SceneGameDayCare/BuluBabiPerut.png";
inline constexpr int kBellyTufts[] = {1, 7};
inline constexpr int kCowTurnedSpot = 4;
inline constexpr float kCowTurnedSpotRotation = 90;
// The four dirt pictures, "SceneGameDayCare/NodaKotor<n>.png", spot by spot.
inline constexpr int kDirtPicture[kSpots] = {1, 2, 3, 4, 2, 1, 2, 3, 4, 2, 1, 2, 3, 4, 2};
inline constexpr float kFoamScale = 1.5f;

constexpr bool animalsFit() {
    for (const Animal& a : kAnimals) {
        if (!daycare::onStage(a.at)) return false;
        for (Vec2 p : a.spots)
            if (!daycare::onStage(p)) return false;
        for (Vec2 p : a.tufts)
            if (!daycare::onStage(p)) return false;
        for (char f : std::string_view(a.frames))
            if (f < 'A' || f >= 'A' + a.sheetFrames) return false;
    }
    for (int n : kDirtPicture)
        if (n < 1 || n > 4) return false;
    return true;
}
static_assert(animalsFit(), "spots, tufts and animals on the stage, frames within each sheet");

inline constexpr Vec2 kBackgroundAt{512, 384};

// The tool panel and its buttons wait beyond the left edge (x from it) and slide in by kPanelSlide.
inline constexpr Vec2 kPanelFromLeft{-226, 344};
inline constexpr Vec2 kSoapButtonFromLeft{-234, 519};
inline constexpr Vec2 kTeethButtonFromLeft{-234, 368};
inline constexpr Vec2 kTowelButtonFromLeft{-234, 242};
inline constexpr Vec2 kFurBrushButtonFromLeft{-239, 134};
inline constexpr float kPanelSlide = 300;
inline constexpr double kPanelSlideTime = 0.5;
static_assert(kPanelFromLeft.x + kPanelSlide > 0 && kFurBrushButtonFromLeft.x + kPanelSlide > 0,
              "the panel comes in over the left edge");

// Button colours: greyed out, unlocked; the picture's own colour means the tool is in use or done.
inline constexpr engine::Color3B kGrey{100, 100, 100};
inline constexpr engine::Color3B kUnlocked{225, 225, 225};

// The tools' homes: the soap, towel and fur brush wait hidden on them until their button is pressed.
inline constexpr Vec2 kSoapAt{350, 525};
inline constexpr Vec2 kTowelAt{357, 256};
inline constexpr Vec2 kFurBrushAt{357, 256};
// The shower waits beyond the right edge, comes in after the soap and leaves after its stage.
inline constexpr float kShowerY = 146;
inline constexpr float kShowerWaitsFromRight = 300;
inline constexpr float kShowerLeavesFromRight = 200;
inline constexpr Vec2 kShowerAt{854, kShowerY};
inline constexpr float kShowerHighest = 330;  // the shower is never pulled above this y
// The spray: never shown, it only says where the shower wets, in the shower's own space.
inline constexpr Vec2 kSprayAt{70, 719};
inline constexpr float kSprayScaleY = 0.8f;
static_assert(kShowerAt.x < stage::kSize.width && kShowerHighest < stage::kSize.height);

// A pressed tool button bounces: scales and how long each takes, then its call.
struct Bounce {
    double time;
    float scale;
};
inline constexpr Bounce kButtonBounce[] = {{0.15, 1.3f}, {0.1, 0.5f}, {0.1, 1.0f}, {0.075, 0.7f}, {0.075, 1.0f}};

// Spots and tools pulse: up to the scale over kPulseTime, back to 1 over as long again.
inline constexpr double kPulseTime = 0.6;
inline constexpr float kSpotPulse = 1.2f;
inline constexpr float kToolPulse = 1.2f;
inline constexpr float kReleasedToolPulse = 1.1f;
inline constexpr float kShowerPulseX = 1.2f, kShowerPulseY = 1.1f;
// The pulses and the invitation move on in jumps, kPulseSteps a second, so that the frames between
// them redraw nothing.
inline constexpr double kPulseSteps = 30;

// Until the child first presses it, the soap button (the first tool) invites a touch: up to the scale
// and back again, gently, once every kInvitePeriod.
inline constexpr float kInviteScale = 1.08f;
inline constexpr double kInvitePeriod = 1.0;

// A finished stage: the tool goes home, the shower comes in after a wait (or goes away), the fur brush
// waits a while on its home before the results.
inline constexpr double kToolHomeTime = 0.5;
inline constexpr double kShowerWait = 0.5;
inline constexpr double kShowerMoveTime = 0.5;
inline constexpr double kResultsAfterBrushHome = 1;

// Bubbles rise from the last foam hit while the shower works: one every kBubbleEvery, at one of five
// sizes, swaying to one side and back on the way up.
inline constexpr float kBubbleEvery = 0.2f;
inline constexpr float kBubbleSmallest = 0.5f, kBubbleSizeStep = 0.1f;
inline constexpr int kBubbleSizes = 5;
inline constexpr double kBubbleFadeIn = 0.5, kBubbleRise = 3, kBubbleLinger = 0.1, kBubbleFadeOut = 0.5;
inline constexpr Vec2 kBubbleSway{80, 220};
inline constexpr Vec2 kBubbleRiseBy{0, 680};

}  // namespace daycare_layout
