// Where everything of the sticker book stands and how long its steps take, in stage coordinates
// (games/stickers/scene_game_sticker_books.h has the behaviour). What hugs the left edge of the frame
// is given as an inset from it, the back button as an inset from the right edge.
#pragma once

#include <array>

#include "engine/base/math.h"
#include "games/common/drawing_palette.h"
#include "games/common/strip_cell.h"

namespace sticker_book_layout {

using engine::Size;
using engine::Vec2;

inline constexpr int kFirstBackground = 1, kLastBackground = 5;
inline constexpr int kStickers = 10;
// The scale each sticker pops in at, by its cell.
inline constexpr std::array<float, kStickers> kStickerScales{1.0f, 0.5f, 0.8f, 0.5f, 0.5f,
                                                             0.5f, 0.8f, 0.8f, 0.5f, 0.8f};
// A new sticker pops in at a random spot within this half-size of the board's centre, in kStickerPop.
inline constexpr Vec2 kStickerSpread{400, 200};
inline constexpr double kStickerPop = 0.25;

// The board: the background and the transparent drawing sheet (as big as the frame) centred on the stage.
inline constexpr Vec2 kBoardCentre{512, 384};
static_assert(kBoardCentre.x - kStickerSpread.x >= 0 && kBoardCentre.x + kStickerSpread.x <= 1024 &&
                  kBoardCentre.y - kStickerSpread.y >= 0 && kBoardCentre.y + kStickerSpread.y <= 768,
              "new stickers pop in on the stage");
inline constexpr int kBoardZ = 0, kBrushZ = 2, kControlsZ = 1, kSparklesZ = 100;

// The left button panel and the column of buttons on it hug the left edge: x is their inset.
inline constexpr Vec2 kPanelButton{61, 384};
inline constexpr float kColumnInset = 59;
inline constexpr float kHomeY = 696, kCameraY = 558, kBackgroundY = 450, kModeY = 342, kClearY = 234;
static_assert(kHomeY > kCameraY && kCameraY > kBackgroundY && kBackgroundY > kModeY && kModeY > kClearY,
              "the column runs from home at the top down to clear");
// The back button hugs the right edge: x is its inset.
inline constexpr Vec2 kBackButton{75, 696};
// The bottom panel and its arrows.
inline constexpr Vec2 kPanelBrush{588, 74};
inline constexpr Vec2 kRightArrow{977, 74}, kLeftArrow{195, 74};
static_assert(kLeftArrow.x < kPanelBrush.x && kPanelBrush.x < kRightArrow.x, "the arrows flank the bottom panel");

// A touch this close to the left edge or the bottom (the button column and the bottom panel) paints
// nothing.
inline constexpr float kToolBand = 150;

// The strips, one per mode.
inline constexpr drawing::StripDef kBrushStrip{{500, 180},   {340, -25}, drawing::kBrushCellSize,
                                               "brushStrip", -2400,      kControlsZ};
inline constexpr drawing::StripDef kStickerStrip{{500, 180}, {270, -20}, {150, 180}, "stickerStrip", 0, kControlsZ};
// A sticker let go off the board lands with its centre on the board's nearest point above the strips'
// top, where no strip takes the press that picks it up again.
inline constexpr float kStickerFloor = kStickerStrip.at.y + kStickerStrip.view.height;
static_assert(kStickerFloor >= kBrushStrip.at.y + kBrushStrip.view.height && kStickerFloor >= kToolBand,
              "a sticker let go off the board lands clear of both strips and the bottom panel");
// A sticker's picture in its cell.
inline constexpr Vec2 kStickerCellPicture{110, 90};
inline constexpr float kStickerCellScale = 0.5f;
// The arrows: the brush strip steps by kBrushStep, and a step that would pass kBrushFloor lands on
// kBrushEnd; the sticker strip steps by kStickerStep down to kStickerEnd.
inline constexpr float kBrushStep = 400, kBrushFloor = -3600, kBrushEnd = -3620;
inline constexpr float kStickerStep = 300, kStickerEnd = -1500;
static_assert(kBrushEnd > -(kBrushStrip.cell.width * drawing::kPaletteSize - kBrushStrip.view.width),
              "the right arrow stops short of the brush strip's end");

// The opening: the buttons grow after these waits (seconds after the opening starts).
inline constexpr double kHomeWait = 0.1, kBackWait = 0.2, kCameraWait = 0.3, kModeWait = 0.4, kBackgroundWait = 0.5,
                        kClearWait = 0.6;
// The capture's message comes down this long after the camera press.
inline constexpr double kMessageWait = 1.0;
// Leaving: to the menu, to the chooser, and for a fresh board.
inline constexpr double kMenuFade = 0.5, kChooserFade = 0.2, kAgainFade = 0.2;

}  // namespace sticker_book_layout
