// Where the picture picker's board, title, thumbnails and close button stand (stage coordinates) and
// the timing of its opening and of a pick (games/coloring/scene_game_coloring_book_pilih_gambar.h has
// the behaviour).
#pragma once

#include <array>

#include "engine/base/math.h"
#include "games/coloring/scene_game_coloring_book_layout.h"

namespace picture_picker_layout {

using engine::Vec2;

inline constexpr int kThumbnails = coloring_book_layout::kPictures;
inline constexpr Vec2 kBoardCentre{512, 384};
inline constexpr Vec2 kTitle{512, 613};
inline constexpr Vec2 kClose{890, 633};
// Thumbnails 1..3 stand in the upper row, 4..6 in the lower one, left to right.
inline constexpr std::array<float, 3> kColumnsX{272, 512, 752};
inline constexpr float kUpperRowY = 470, kLowerRowY = 260;
static_assert(kColumnsX[0] < kColumnsX[1] && kColumnsX[1] < kColumnsX[2] && kLowerRowY < kUpperRowY &&
                  kUpperRowY < kTitle.y,
              "the thumbnails stand in two rows of three under the title");
static_assert(kThumbnails == 2 * int(kColumnsX.size()), "one thumbnail for every picture of the book");

// The opening: the close button waits kCloseWait, the board and the thumbnails grow in kGrow (each
// thumbnail after its own wait), the title grows to kTitleScale in kTitleGrow; picks are open after
// kOpening, once the last thumbnail has started to grow.
inline constexpr double kCloseWait = 0.34, kGrow = 0.5, kTitleGrow = 0.25, kOpening = 0.6;
inline constexpr float kTitleScale = 0.8f;
inline constexpr std::array<double, kThumbnails> kThumbnailWaits{0.1, 0.5, 0.2, 0.4, 0.6, 0.3};
constexpr bool waitsWithinOpening() {
    for (double wait : kThumbnailWaits)
        if (wait > kOpening) return false;
    return true;
}
static_assert(waitsWithinOpening(), "every thumbnail starts to grow within the opening");
// A pick: the thumbnail dips to kPickScale and back, kPickStep each, then the book opens.
inline constexpr double kPickStep = 0.1;
inline constexpr float kPickScale = 0.9f;
inline constexpr double kFade = 0.2;

}  // namespace picture_picker_layout
