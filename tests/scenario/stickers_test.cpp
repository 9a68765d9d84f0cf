// The sticker book: brush strokes into the transparent sheet with the looping drawing sound, stickers
// popping in at their scales and dragged by the finger (the topmost one under it), clear, the
// background cycle, the capture without the controls, and the ways out.
#include <gtest/gtest.h>

#include <cmath>

#include "core/lumo_user_data.h"
#include "engine/render/image.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "games/common/drawing_palette.h"
#include "games/common/fridge_pictures.h"
#include "games/stickers/scene_game_sticker_books.h"
#include "screen_test_support.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

// Extra width on both sides of the 1024 wide page. Points that move with the page are written as
// page x + kMargin, while controls at the screen's left edge use plain screen coordinates.
constexpr float kMargin = 100;

class Stickers : public ScreenTest {
protected:
    SceneGameStickerBooks* book = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1024 + 2 * kMargin);
        driver->runScene(SceneGameStickerBooks::createScene());
        book = running<SceneGameStickerBooks>();
        ASSERT_NE(book, nullptr);
        driver->runFor(1.7);
    }
    // The sheet pixel under a screen point: colour and alpha.
    uint32_t sheetAt(Vec2 p) const {
        const Vec2 local = book->sheet()->convertToNodeSpace(p);
        return unpremultiply(book->sheet()->pixel(int(local.x), int(book->sheet()->contentSize().height - local.y)));
    }
    static uint32_t opaque(Color3B c) { return 0xff000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
    void press(const char* name) {
        MenuItem* it = nullptr;
        for (Node* menu : {static_cast<Node*>(book->menu()), book->childByName("pageMenu")})
            if (!it) it = dynamic_cast<MenuItem*>(menu->childByName(name));
        ASSERT_NE(it, nullptr) << name;
        driver->tap(it->convertToWorldSpace({it->contentSize().width / 2, it->contentSize().height / 2}));
    }
    void tapCell(TableView* strip, size_t index) {
        Node* cell = strip->cellAt(index);
        ASSERT_NE(cell, nullptr) << index;
        driver->tap(cell->convertToWorldSpace({75, 120}));
    }
    int drawLoops() const {
        int n = 0;
        for (const auto& e : AudioPlayer::get().history())
            if (e.path.find("sfx/draw") != std::string::npos && e.event == AudioPlayer::HistoryEntry::Event::Play) ++n;
        return n;
    }
    bool drawSoundStopped(int id) const {
        for (const auto& e : AudioPlayer::get().history())
            if (e.id == id && e.event == AudioPlayer::HistoryEntry::Event::Stop) return true;
        return false;
    }
};

TEST_F(Stickers, BrushStrokeLandsInTheSheetInTheChosenColourWithTheDrawingLoop) {
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameStickerBooks"));
    EXPECT_TRUE(book->brushStrip()->isVisible());
    EXPECT_EQ(sheetAt({600 + kMargin, 400}) >> 24, 0u);  // transparent until painted
    tapCell(book->brushStrip(), 23);
    EXPECT_EQ(book->currentColor(), drawing::paletteColor(23));
    driver->touchDown({400 + kMargin, 400});
    driver->touchMove({700 + kMargin, 400});
    driver->step();
    // Saved during the stroke, because drawSound() goes back to -1 when the finger lifts.
    const int id = book->drawSound();
    EXPECT_NE(id, -1);
    EXPECT_EQ(drawLoops(), 1);
    driver->touchMove({700 + kMargin, 450});
    driver->step();
    EXPECT_EQ(drawLoops(), 1);  // one loop for the whole stroke
    driver->touchUp({700 + kMargin, 450});
    driver->step();
    EXPECT_EQ(book->drawSound(), -1);
    EXPECT_TRUE(drawSoundStopped(id));
    // Samples one point just inside either end of the stroke from 400 to 700 and one in the
    // middle, so a gap between touch positions would show.
    for (float x : {401.f, 550.f, 699.f})
        EXPECT_EQ(sheetAt({x + kMargin, 400}), opaque(drawing::paletteColor(23))) << x;
    // 20 above the horizontal stroke and far from its upward part at 700, so paint here would mean
    // that the brush is too wide.
    EXPECT_EQ(sheetAt({550 + kMargin, 420}) >> 24, 0u);
    // No painting in the band of the buttons and the panel.
    driver->tap({140, 500});
    EXPECT_EQ(sheetAt({140, 500}) >> 24, 0u);
}

TEST_F(Stickers, PlacingStickersTurnsTheBrushOffAndADragMovesOnlyTheTopmostOne) {
    press("modeSwitch");
    EXPECT_TRUE(book->stickerStrip()->isVisible());
    EXPECT_FALSE(book->brushStrip()->isVisible());
    tapCell(book->stickerStrip(), 2);
    tapCell(book->stickerStrip(), 0);
    EXPECT_FALSE(book->brushEnabled());
    ASSERT_EQ(book->stickers().size(), 2u);
    driver->runFor(0.3);
    EXPECT_FLOAT_EQ(book->stickers()[0]->scale(), 0.8f);
    EXPECT_FLOAT_EQ(book->stickers()[1]->scale(), 1.0f);
    for (Sprite* s : book->stickers()) {  // around the frame's centre, (512, 384) on the stage
        const Vec2 p = s->position();
        EXPECT_TRUE(p.x >= 512 - 400 && p.x <= 512 + 400 && p.y >= 184 && p.y <= 584) << p.x << "," << p.y;
    }
    // Put both at one spot: the later one lies on top and is the one the finger takes.
    book->stickers()[0]->setPosition({500, 400});
    book->stickers()[1]->setPosition({520, 410});
    driver->touchDown({510 + kMargin, 405});
    EXPECT_EQ(book->selectedSticker(), 1);
    driver->touchMove({700 + kMargin, 300});
    driver->step();
    driver->touchUp({700 + kMargin, 300});
    driver->step();
    EXPECT_EQ(book->stickers()[1]->position(), Vec2(700, 300));  // its centre where the finger was lifted
    EXPECT_EQ(book->stickers()[0]->position(), Vec2(500, 400));
    EXPECT_EQ(book->selectedSticker(), -1);
    EXPECT_EQ(drawLoops(), 0);  // dragging a sticker is not painting
    EXPECT_EQ(sheetAt({600 + kMargin, 350}) >> 24, 0u);

    // Back to brush mode: the colour returns to entry 20, the stickers stay where they are.
    tapCell(book->stickerStrip(), 1);
    press("modeSwitch");
    EXPECT_TRUE(book->brushEnabled());
    EXPECT_EQ(book->brushColorIndex(), 20);
    EXPECT_EQ(book->brushStrip()->contentOffset().x, -2400);
    EXPECT_EQ(book->stickers()[1]->position(), Vec2(700, 300));
}

// Taps alone, no move event: a tap on the topmost sticker lifts it (it glows), the next tap puts its
// centre there, as a drag lifted there would; switching the mode puts a lifted sticker down where it
// is, and the next tap in brush mode paints a dot and moves no sticker; so does the camera.
TEST_F(Stickers, ATapLiftsTheTopmostStickerAndTheNextTapPutsItThere) {
    press("modeSwitch");
    tapCell(book->stickerStrip(), 2);
    tapCell(book->stickerStrip(), 0);
    driver->runFor(0.3);
    ASSERT_EQ(book->stickers().size(), 2u);
    book->stickers()[0]->setPosition({500, 400});
    book->stickers()[1]->setPosition({520, 410});
    driver->tap({510 + kMargin, 405});
    EXPECT_EQ(book->selectedSticker(), 1);
    EXPECT_TRUE(book->stickerDrag().isWaiting());
    EXPECT_NE(book->stickers()[1]->childByName(Drag::kGlowName), nullptr);
    EXPECT_EQ(book->stickers()[1]->position(), Vec2(520, 410));
    driver->tap({700 + kMargin, 300});
    EXPECT_EQ(book->selectedSticker(), -1);
    EXPECT_EQ(book->stickers()[1]->position(), Vec2(700, 300));
    EXPECT_EQ(book->stickers()[1]->childByName(Drag::kGlowName), nullptr);
    EXPECT_EQ(book->stickers()[0]->position(), Vec2(500, 400));
    // A tap on the other sticker is a place like any other: the lifted one goes there, on top.
    driver->tap({700 + kMargin, 300});
    driver->tap({505 + kMargin, 395});
    EXPECT_EQ(book->stickers()[1]->position(), Vec2(505, 395));
    EXPECT_EQ(book->stickers()[0]->position(), Vec2(500, 400));
    EXPECT_EQ(drawLoops(), 0);
    EXPECT_EQ(sheetAt({600 + kMargin, 350}) >> 24, 0u);

    driver->tap({505 + kMargin, 395});
    ASSERT_TRUE(book->stickerDrag().isWaiting());
    press("modeSwitch");
    EXPECT_FALSE(book->stickerDrag().isHolding());
    EXPECT_EQ(book->stickers()[1]->childByName(Drag::kGlowName), nullptr);
    driver->tap({300 + kMargin, 600});
    EXPECT_EQ(book->stickers()[1]->position(), Vec2(505, 395));
    EXPECT_EQ(sheetAt({300 + kMargin, 600}), opaque(drawing::paletteColor(20)));

    // The camera puts a lifted sticker down too: no glow in the saved picture.
    press("modeSwitch");
    driver->tap({505 + kMargin, 395});
    ASSERT_TRUE(book->stickerDrag().isWaiting());
    press("camera");
    EXPECT_TRUE(book->capture().started());
    EXPECT_FALSE(book->stickerDrag().isHolding());
    EXPECT_EQ(book->stickers()[1]->childByName(Drag::kGlowName), nullptr);
    EXPECT_EQ(book->stickers()[1]->position(), Vec2(505, 395));
}

TEST_F(Stickers, ASecondFingerNeitherMovesTheHeldStickerNorItsHomeNorPicksAnotherOne) {
    press("modeSwitch");
    tapCell(book->stickerStrip(), 0);
    tapCell(book->stickerStrip(), 2);
    driver->runFor(0.3);
    ASSERT_EQ(book->stickers().size(), 2u);
    Sprite* held = book->stickers()[0];
    Sprite* other = book->stickers()[1];
    held->setPosition({300, 400});
    other->setPosition({700, 300});
    driver->touchDown({310 + kMargin, 405}, 0);
    EXPECT_EQ(book->selectedSticker(), 0);
    EXPECT_EQ(held->position(), Vec2(300, 400));  // a press alone leaves it where it is
    driver->touchMove({400 + kMargin, 450}, 0);
    EXPECT_EQ(held->position(), Vec2(400, 450));  // from the first move its centre follows the finger
    // A second finger on the other sticker and across the board picks nothing and moves nothing.
    driver->touchDown({700 + kMargin, 300}, 1);
    driver->touchMove({200 + kMargin, 250}, 1);
    driver->step();
    EXPECT_EQ(book->selectedSticker(), 0);
    EXPECT_EQ(held->position(), Vec2(400, 450));
    EXPECT_EQ(other->position(), Vec2(700, 300));
    EXPECT_EQ(book->stickerDrag().home(), Vec2(300, 400));
    EXPECT_EQ(book->stickerDrag().finger(), 0);
    driver->touchUp({200 + kMargin, 250}, 1);  // nor does its lift drop the sticker
    EXPECT_EQ(book->selectedSticker(), 0);
    driver->touchMove({450 + kMargin, 500}, 0);
    driver->touchUp({450 + kMargin, 500}, 0);
    driver->step();
    EXPECT_EQ(book->selectedSticker(), -1);
    EXPECT_EQ(held->position(), Vec2(450, 500));  // it stays where the first finger let it go
    EXPECT_EQ(other->position(), Vec2(700, 300));
}

// A press takes a sticker where it is seen at its scale: just inside its edges, not just outside them,
// and not while it is squashed flat.
TEST_F(Stickers, APressTakesAStickerJustInsideItsEdgesAndNotJustOutside) {
    press("modeSwitch");
    tapCell(book->stickerStrip(), 1);  // pops in at half its size
    driver->runFor(0.3);
    ASSERT_EQ(book->stickers().size(), 1u);
    Sprite* sticker = book->stickers()[0];
    ASSERT_FLOAT_EQ(sticker->scale(), 0.5f);
    const Vec2 place{500, 400};
    sticker->setPosition(place);
    const Rect box = sticker->boundingBox();  // stage space, at half size
    struct Case {
        const char* what;
        Vec2 at;  // stage
        float scale;
        bool taken;
    };
    const Case cases[] = {
        {"just inside the right edge", {box.maxX() - 1, box.midY()}, 0.5f, true},
        {"just right of it", {box.maxX() + 1, box.midY()}, 0.5f, false},
        {"just inside the left edge", {box.minX() + 1, box.midY()}, 0.5f, true},
        {"just left of it", {box.minX() - 1, box.midY()}, 0.5f, false},
        {"just inside the top edge", {box.midX(), box.maxY() - 1}, 0.5f, true},
        {"just above it", {box.midX(), box.maxY() + 1}, 0.5f, false},
        {"just inside the bottom edge", {box.midX(), box.minY() + 1}, 0.5f, true},
        {"just below it", {box.midX(), box.minY() - 1}, 0.5f, false},
        {"on its centre, squashed flat", place, 0, false},
    };
    const Vec2 away = book->convertToWorldSpace({300, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sticker->setScale(c.scale);
        driver->touchDown(book->convertToWorldSpace(c.at));
        EXPECT_EQ(book->selectedSticker(), c.taken ? 0 : -1);
        // Away and up, so that no press is left as a tap that lifts the sticker.
        driver->touchMove(away);
        driver->touchUp(away);
        driver->step();
        sticker->setScale(0.5f);
        sticker->setPosition(place);
    }
}

TEST_F(Stickers, AStickerLetGoOffTheBoardLandsOnItsNearestPointAndCanBeDraggedAgain) {
    // The board on this frame: x from the frame's left edge (-100) plus the 150 of the button column to
    // the right edge (1124), y from the strips' top (160) to the frame's top (768); stage points.
    struct Case {
        const char* name;
        Vec2 lifted;  // world
        Vec2 lands;   // stage
    };
    const Case cases[] = {
        {"over the button column", {20, 400}, {50, 400}},
        {"over the sticker strip", {600 + kMargin, 60}, {600, 160}},
        {"outside the window, down and left", {-300, 900}, {50, 768}},
        {"outside the window, right", {1500, 500}, {1124, 500}},
    };
    press("modeSwitch");
    tapCell(book->stickerStrip(), 0);
    driver->runFor(0.3);
    ASSERT_EQ(book->stickers().size(), 1u);
    Sprite* sticker = book->stickers()[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sticker->setPosition({500, 400});
        driver->touchDown({500 + kMargin, 400});
        driver->step();
        ASSERT_EQ(book->selectedSticker(), 0);
        driver->touchMove(c.lifted);
        driver->step();
        driver->touchUp(c.lifted);
        driver->step();
        EXPECT_EQ(book->selectedSticker(), -1);
        EXPECT_EQ(sticker->position(), c.lands);
        // Still on the board under a finger: a press a little inside its centre takes it again.
        const Vec2 inside =
            book->convertToWorldSpace(c.lands + (Vec2(500, 400) - c.lands) * (10 / c.lands.distance({500, 400})));
        driver->touchDown(inside);
        driver->step();
        EXPECT_EQ(book->selectedSticker(), 0);
        driver->touchUp(inside);
        driver->step();
    }
}

TEST_F(Stickers, ClearRemovesEveryStickerAndThePaintAndKeepsTheBackground) {
    press("backgroundButton");
    press("backgroundButton");
    EXPECT_EQ(book->backgroundNumber(), 3);
    driver->drag({400 + kMargin, 400}, {600 + kMargin, 400}, 4);
    press("modeSwitch");
    tapCell(book->stickerStrip(), 1);
    tapCell(book->stickerStrip(), 2);
    ASSERT_EQ(book->stickers().size(), 2u);
    Sprite* gone = book->stickers()[0];
    const Vec2 where = gone->position() + Vec2(kMargin, 0);
    press("clear");
    EXPECT_EQ(screen_test::plays("sfx/sobek"), 1);
    EXPECT_TRUE(book->stickers().empty());
    EXPECT_EQ(driver->findByName("sticker"), nullptr);
    EXPECT_EQ(sheetAt({500 + kMargin, 400}) >> 24, 0u);
    EXPECT_EQ(book->backgroundNumber(), 3);
    driver->touchDown(where);  // nothing left to drag
    EXPECT_EQ(book->selectedSticker(), -1);
    driver->touchUp(where);
    // New stickers work as before.
    tapCell(book->stickerStrip(), 2);
    EXPECT_EQ(book->stickers().size(), 1u);
}

TEST_F(Stickers, BackgroundButtonCyclesOneToFiveAndBackToOne) {
    std::vector<int> seen;
    // One press more than there are backgrounds: the fifth wraps to 1 and the sixth shows that the
    // cycle goes on from there.
    for (int i = 0; i < 6; ++i) {
        press("backgroundButton");
        seen.push_back(book->backgroundNumber());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 1, 2}));
    // The picture shown has to follow the number, which is 2 after the sixth press.
    EXPECT_EQ(dynamic_cast<Sprite*>(book->background())->pictureName(), "gfx/SceneGameStickerBooks/BG2.png");
    EXPECT_EQ(screen_test::plays("sfx/buttonbg"), 6);
}

TEST_F(Stickers, CaptureSavesTheBoardWithoutTheControls) {
    driver->drag({400 + kMargin, 500}, {700 + kMargin, 500}, 4);
    press("camera");
    driver->runFor(2.2);
    const std::string file = FileService::get().writablePath() + "_tmpCaptured.png";
    auto bytes = FileService::get().readBytes(file);
    ASSERT_TRUE(bytes);
    auto png = decodePicture(*bytes, file);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 1224);
    auto at = [&](Vec2 p) { return unpremultiply(png->pixels[size_t(768 - int(p.y)) * 1224 + size_t(p.x)]); };
    // Paint in place (the board does not move); where the controls stood, the background shows.
    const uint32_t paint = at({550 + kMargin, 500});
    EXPECT_GT((paint >> 16) & 0xff, 230u);
    EXPECT_LT(paint & 0xff, 110u);
    // Where the panels and buttons stood, the background picture shows (under the faint flash).
    auto bgBytes = FileService::get().readBytes("gfx/SceneGameStickerBooks/BG1.png");
    ASSERT_TRUE(bgBytes);
    auto bg = decodePicture(*bgBytes, "BG1");
    ASSERT_TRUE(bg);
    for (Vec2 p :
         {Vec2{61, 384}, Vec2{59, 696}, Vec2{949 + 2 * kMargin, 696}, Vec2{588 + kMargin, 74}, Vec2{59, 342}}) {
        const uint32_t want = unpremultiply(
            bg->pixels[size_t(768 - int(p.y)) * size_t(bg->width) + size_t(p.x - (512 + kMargin) + bg->width / 2)]);
        const uint32_t got = at(p);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xff), int((want >> shift) & 0xff), 24) << p.x << "," << p.y;
    }
    EXPECT_EQ(LumoUserData::LoadIntData("photoCounter", 0), 2);
    fridge::FridgeWork::finish();
    const auto kept = fridge::list(FileService::get().writablePath());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, FileService::get().writablePath() + "fridge/SembaSticker-000001.png");
    EXPECT_EQ(FileService::get().readBytes(kept[0].path), bytes);
    EXPECT_TRUE(book->capture().savedMessage()->isVisible());
    bool copied = false;
    for (const auto& call : host->calls)
        copied |= call.find("copyFileToSD") == 0 && call.find(" SembaSticker-") != std::string::npos;
    EXPECT_TRUE(copied);
}

TEST_F(Stickers, TheDrawingSoundStopsWhenTheScreenClosesAndTheWaysOut) {
    // The stroke is left unfinished on purpose, so the sound is still looping when the screen
    // closes.
    driver->touchDown({400 + kMargin, 400});
    driver->touchMove({500 + kMargin, 400});
    driver->step();
    const int id = book->drawSound();
    ASSERT_NE(id, -1);
    driver->keyPress(KeyCode::Back);  // the back key acts as the back button: to the chooser
    // Checked before another frame runs: leaving has to stop the sound itself and cannot wait for
    // the finger to lift.
    EXPECT_TRUE(drawSoundStopped(id));
    EXPECT_FALSE(LumoAudio::isBackgroundMusicPlaying());
    // The finger lifts only after the way out has begun, so the late touch must not disturb the
    // change to the chooser.
    driver->touchUp({500 + kMargin, 400});
    driver->runFor(0.3);
    EXPECT_EQ(Director::get().runningScene()->name(), "chooser");
}

}  // namespace
