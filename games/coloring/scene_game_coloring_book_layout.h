// Where everything of the coloring book stands and how long its steps take, in stage coordinates
// (games/coloring/scene_game_coloring_book.h has the behaviour). What hugs the left edge of the frame
// is given as an inset from it, the picture-picker button as an inset from the right edge.
#pragma once

#include <array>
#include <iterator>

#include "engine/base/math.h"
#include "games/common/drawing_palette.h"
#include "games/common/strip_cell.h"

namespace coloring_book_layout {

using engine::Size;
using engine::Vec2;

inline constexpr int kPictures = 6;
inline constexpr int kMaxShapes = 23;

// The shapes of each picture, placed at their table entry plus kShapeOffset.
inline constexpr Vec2 kShapeOffset{50, 30};
inline constexpr Vec2 kPlaces1[] = {{653, 387}, {738, 465}, {871, 305}, {839, 321}, {500, 425}, {677, 262},
                                    {673, 245}, {512, 286}, {507, 266}, {777, 232}, {566, 257}, {500, 498},
                                    {522, 327}, {521, 301}, {521, 298}, {500, 418}, {710, 266}, {532, 361},
                                    {399, 586}, {603, 586}, {400, 516}, {601, 513}};
inline constexpr Vec2 kPlaces2[] = {{662, 373}, {789, 455}, {585, 415}, {585, 415}, {585, 354}, {481, 578},
                                    {687, 578}, {407, 195}, {230, 185}, {304, 227}, {471, 237}, {583, 473}};
inline constexpr Vec2 kPlaces3[] = {{482, 345}, {629, 372}, {760, 475}, {483, 470}, {666, 309}, {519, 314},
                                    {484, 429}, {404, 565}, {563, 564}, {308, 211}, {482, 487}};
inline constexpr Vec2 kPlaces4[] = {{559, 328}, {676, 338}, {719, 382}, {304, 215}, {406, 222}, {361, 222}, {390, 261},
                                    {579, 566}, {526, 452}, {539, 257}, {519, 246}, {592, 255}, {586, 239}, {548, 462},
                                    {544, 520}, {507, 502}, {524, 473}, {598, 351}, {637, 318}, {669, 294}};
inline constexpr Vec2 kPlaces5[] = {{510, 428}, {688, 381}, {483, 561}, {444, 517}, {599, 329},
                                    {393, 206}, {242, 199}, {312, 234}, {450, 242}};
inline constexpr Vec2 kPlaces6[] = {{658, 456}, {542, 307}, {662, 307}, {761, 300}, {553, 578},
                                    {456, 464}, {656, 470}, {469, 588}, {638, 585}, {555, 466}};

struct PictureShapes {
    const Vec2* places;
    int count;
};
inline constexpr std::array<PictureShapes, kPictures> kShapes{{
    {kPlaces1, int(std::size(kPlaces1))},
    {kPlaces2, int(std::size(kPlaces2))},
    {kPlaces3, int(std::size(kPlaces3))},
    {kPlaces4, int(std::size(kPlaces4))},
    {kPlaces5, int(std::size(kPlaces5))},
    {kPlaces6, int(std::size(kPlaces6))},
}};
static_assert(kShapes[0].count == 22 && kShapes[1].count == 12 && kShapes[2].count == 11 && kShapes[3].count == 20 &&
                  kShapes[4].count == 9 && kShapes[5].count == 10,
              "each picture is cut into its own number of shapes");
constexpr bool shapesFit() {
    for (const PictureShapes& picture : kShapes) {
        if (picture.count > kMaxShapes) return false;
        for (int i = 0; i < picture.count; ++i) {
            const Vec2 at = picture.places[i] + kShapeOffset;
            if (at.x < 0 || at.x > 1024 || at.y < 0 || at.y > 768) return false;
        }
    }
    return true;
}
static_assert(shapesFit(), "every shape stands on the stage, and no picture has more shapes than the book holds");

// The board: the background and the drawing sheet centred on the stage, the sheet as wide as the frame
// and as high as the stage; the outlines over them.
inline constexpr Vec2 kBoardCentre{512, 384};
inline constexpr float kSheetHeight = 768;
inline constexpr Vec2 kLineArtPlace{562, 414};
inline constexpr int kBackgroundZ = 0, kShapeZ = 1, kSheetZ = 2, kControlsZ = 3, kTrashZ = 15, kSparklesZ = 100;

// The left button panel and the column of buttons on it hug the left edge: x is their inset.
inline constexpr Vec2 kPanelButton{61, 378};
inline constexpr float kColumnInset = 59;
inline constexpr float kHomeY = 696, kCameraY = 549, kEraserY = 441, kDotY = 333, kClearY = 225;
static_assert(kHomeY > kCameraY && kCameraY > kEraserY && kEraserY > kDotY && kDotY > kClearY,
              "the column runs from home at the top down to clear");
// The picture-picker button hugs the right edge: x is its inset.
inline constexpr Vec2 kPickerButton{75, 688};
// The colour panel along the bottom, its tool switch and arrows.
inline constexpr Vec2 kPanelCrayon{588, 74};
inline constexpr Vec2 kToolSwitch{230, 70}, kRightArrow{979, 74}, kLeftArrow{310, 74};
static_assert(kLeftArrow.x < kPanelCrayon.x && kPanelCrayon.x < kRightArrow.x, "the arrows flank the colour panel");

// A touch that starts this close to the left edge or the bottom (the button column and the colour
// panel) draws and fills nothing.
inline constexpr float kToolBand = 150;

// The colour strips, and where the right arrow stops on each (short of the strip's end; the arrows step
// by kArrowStep).
inline constexpr drawing::StripDef kCrayonStrip{{470, 180}, {410, -25}, {75, 162}, "crayonStrip", -1500, kControlsZ};
inline constexpr drawing::StripDef kPaintStrip{{400, 180},   {450, -25}, drawing::kBrushCellSize,
                                               "paintStrip", -2400,      kControlsZ};
inline constexpr float kCrayonRightStop = -2100, kPaintRightStop = -3720;
inline constexpr float kArrowStep = 400;
static_assert(kCrayonRightStop > -(kCrayonStrip.cell.width * drawing::kPaletteSize - kCrayonStrip.view.width),
              "the right arrow stops short of the crayon strip's end");
static_assert(kPaintRightStop > -(kPaintStrip.cell.width * drawing::kPaletteSize - kPaintStrip.view.width),
              "the right arrow stops short of the paint strip's end");
// A crayon's picture in its cell: the chosen one stands higher.
inline constexpr float kCrayonX = 37.5f, kCrayonChosenY = 55, kCrayonOtherY = 25;

// The opening: the buttons grow after these waits (seconds after the opening starts).
inline constexpr double kHomeWait = 0.1, kCameraWait = 0.2, kPickerWait = 0.3, kDotWait = 0.5, kClearWait = 0.6,
                        kEraserWait = 0.7, kSwitchWait = 1.0;
// The pulse of the active tool: down to kPulseScale and back, twice, kPulseStep each.
inline constexpr double kPulseStep = 0.5;
inline constexpr float kPulseScale = 0.9f;
// Clear: the trash grows at the board's centre, then jumps into the clear button as it shrinks.
inline constexpr double kTrashGrow = 0.3, kTrashJump = 0.5;
inline constexpr float kTrashScale = 2, kTrashJumpHeight = 300, kTrashEndScale = 0.5f;
// For the capture the picture moves by this so that its outlines stand in the frame's centre.
inline constexpr Vec2 kCaptureShift{-50, -30};
inline constexpr double kFade = 0.2;

}  // namespace coloring_book_layout
