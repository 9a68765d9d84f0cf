// The fridge's layout, in stage coordinates (ui/stage.h): the fridge and its title, the magnets of a
// page, the page arrows, and the large view of one picture with its arrows and delete button.
#pragma once

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "games/common/fridge_pictures.h"
#include "ui/stage.h"

namespace kulkas_layout {

inline constexpr engine::Vec2 kBackground{512, 384};
inline constexpr engine::Vec2 kFridge{512, 350};
inline constexpr engine::Size kFridgeSize{840, 580};
inline constexpr engine::Vec2 kTitle{512, 700};

// A page: two rows of three magnets, the newest picture top left.
inline constexpr int kPerPage = 6;
inline constexpr engine::Vec2 kMagnets[kPerPage] = {
    {282, 440}, {512, 440}, {742, 440}, {282, 200}, {512, 200}, {742, 200},
};
// The magnet pictures come in this many colours (Magnet1 ... Magnet3), by the picture's number.
inline constexpr int kMagnetColours = 3;
// The paper of a magnet picture: its size and where its centre is from the picture's centre.
inline constexpr engine::Size kMagnetPaper{184, 122};
inline constexpr engine::Vec2 kPaperCentre{0, -6};
inline constexpr engine::Vec2 kPagePrevious{46, 320}, kPageNext{978, 320};

// The large view: the picture made to fit the box, in a white border, over a shade.
inline constexpr engine::Vec2 kViewCentre{512, 410};
inline constexpr engine::Size kViewBox{800, 470};
inline constexpr float kViewBorder = 10;
inline constexpr engine::Color4B kShade{0, 0, 0, 150};
inline constexpr engine::Vec2 kViewPrevious{50, 410}, kViewNext{974, 410};
inline constexpr engine::Vec2 kDelete{512, 95};

// The title on its ribbon and the empty fridge's words (Indonesian, English).
inline constexpr const char* kFont = "fonts/milkrun.ttf";
inline constexpr const char* kTitleText[2] = {"Kulkas Gambarku", "My Picture Fridge"};
inline constexpr float kTitleSize = 36;
inline constexpr engine::Size kTitleBox{300, 56};
inline constexpr const char* kEmptyText[2] = {"Belum ada gambar", "No pictures yet"};
inline constexpr float kEmptySize = 48;
inline constexpr engine::Size kEmptyBox{600, 140};

constexpr bool magnetsOnTheFridge() {
    for (engine::Vec2 m : kMagnets)
        if (m.x - 100 < kFridge.x - kFridgeSize.width / 2 || m.x + 100 > kFridge.x + kFridgeSize.width / 2 ||
            m.y - 75 < kFridge.y - kFridgeSize.height / 2 || m.y + 75 > kFridge.y + kFridgeSize.height / 2)
            return false;
    return true;
}
static_assert(magnetsOnTheFridge(), "every magnet (200 x 150) stands on the fridge");
static_assert(fridge::kThumbWidth <= kMagnetPaper.width && fridge::kThumbHeight <= kMagnetPaper.height,
              "a thumbnail fits on a magnet's paper");

}  // namespace kulkas_layout
