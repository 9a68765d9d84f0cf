// Where the memory cards lie and how long each of their moves takes: positions in stage coordinates
// (1024 x 768, ui/stage.h), times in seconds. Checked at compile time: every level deals pairs in two
// rows of one column per pair, more cards than the level before, inside the stage.
#pragma once

#include <iterator>

#include "engine/base/math.h"
#include "ui/stage.h"

namespace memory_layout {

inline constexpr int kPictures = 16;  // the animal pictures "gfx/SceneGameMemory/1.png" to "16.png"
inline constexpr int kMaxCards = 12;
inline constexpr int kMaxColumns = kMaxCards / 2;

struct Level {
    int cards;
    float columns[kMaxColumns];  // x of each column, left to right (a column per pair)
    float top, bottom;           // y of the top row and of the bottom row
    float cardScale;
    float pictureScale;  // of the picture on an open card, relative to the card
};

// Cards are numbered row by row, top row first, left to right.
inline constexpr Level kLevels[] = {
    {4, {337, 687}, 524, 204, 0.9f, 1.0f},
    {6, {270, 512, 754}, 524, 204, 0.9f, 1.0f},
    {8, {202, 412, 622, 832}, 438, 184, 0.7f, 1.1f},
    {10, {131, 320, 509, 698, 887}, 443, 213, 0.6f, 1.1f},
    {12, {98, 265, 432, 599, 766, 933}, 446, 236, 0.6f, 1.0f},
};
inline constexpr int kLevelCount = static_cast<int>(std::size(kLevels));

constexpr bool levelsAreDealable() {
    int before = 0;
    for (const Level& level : kLevels) {
        const int columns = level.cards / 2;
        if (level.cards % 2 != 0 || level.cards <= before || columns > kMaxColumns || columns > kPictures) return false;
        for (int c = 0; c < columns; ++c) {
            if (level.columns[c] <= 0 || level.columns[c] >= stage::kSize.width) return false;
            if (c > 0 && level.columns[c] <= level.columns[c - 1]) return false;
        }
        if (level.bottom <= 0 || level.top <= level.bottom || level.top >= stage::kSize.height) return false;
        before = level.cards;
    }
    return true;
}
static_assert(kLevelCount == 5);
static_assert(levelsAreDealable(), "each level: pairs in two rows, columns left to right, inside the stage");
static_assert(kLevels[kLevelCount - 1].cards == kMaxCards);

inline constexpr engine::Vec2 kBackgroundAt{512, 384};
inline constexpr engine::Vec2 kBannerAt{512, 384};

// The opening: the first level is announced this long after the screen enters, and dealt a little later.
inline constexpr double kStartAfter = 1.02;
inline constexpr double kDealAfter = 1.0;
// A flip: the card's width shrinks to nothing, the front changes, and it widens again, each half this long.
inline constexpr double kHalfFlip = 0.2;
// The preview turns the cards up one after another over this time, shows each for kPreviewShown and
// gives input back kPreviewInputBack after it began, whether or not the last cards are back down.
inline constexpr double kPreviewStagger = 1.0;
inline constexpr double kPreviewShown = 2.0;
inline constexpr double kPreviewInputBack = 3.0;
// The second card stays up this long before the pair is judged.
inline constexpr double kJudgeAfter = 0.3;
// After a match that does not win the level, input comes back after these two waits.
inline constexpr double kMatchRest = 0.5;
inline constexpr double kMatchRestMore = 0.1;
// A match: a burst at each card and one of two celebrations of its picture.
inline constexpr int kBurstParticles = 12;
inline constexpr engine::Vec2 kBurstSpread{50, 50};
inline constexpr double kCelebration = 1.0;
inline constexpr float kJumpHeight = 20;
inline constexpr int kJumps = 2;
inline constexpr float kTurnDegrees = 360;
// The win banner grows, then fades; the next level is dealt as it goes.
inline constexpr double kBannerGrow = 1.0;
inline constexpr double kBannerFade = 0.25;

}  // namespace memory_layout
