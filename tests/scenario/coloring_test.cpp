// The coloring book and its picture picker: picking, crayon strokes read back from the sheet, paint
// taps that tint exactly the shape under the finger (through transparent corners of overlapping
// shapes), the eraser, clear, the strips, the capture written whole or reported as not saved (also when
// the Pictures folder refuses the copy or the host does not answer), the copy surviving a leave right
// after the shutter, and the finished pictures: their shapes tile each drawing under its outlines.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/lumo_user_data.h"
#include "core/play_state.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/message_box.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button_menu.h"
#include "games/coloring/scene_game_coloring_book.h"
#include "games/coloring/scene_game_coloring_book_pilih_gambar.h"
#include "games/common/drawing_palette.h"
#include "games/common/fridge_pictures.h"
#include "host/desktop_host_bridge.h"
#include "screen_test_support.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

constexpr float kMargin = 100;

Color3B rgbOf(uint32_t argb) {
    const uint32_t c = unpremultiply(argb);
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

class Coloring : public ScreenTest {
protected:
    SceneGameColoringBook* book = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1024 + 2 * kMargin);
    }
    void open(int picture) {
        PlayState::current().coloringPicture = picture;
        driver->runScene(SceneGameColoringBook::createScene());
        book = running<SceneGameColoringBook>();
        ASSERT_NE(book, nullptr);
        driver->runFor(1.25);  // the opening ends 1.1 s in; the tool switch grows until 1.6 s
    }
    // The sheet pixel under a screen point.
    Color3B sheetAt(Vec2 p) const {
        const Vec2 local = book->sheet()->convertToNodeSpace(p);
        return rgbOf(book->sheet()->pixel(int(local.x), int(book->sheet()->contentSize().height - local.y)));
    }
    MenuItem* item(const char* name) const {
        for (Node* menu : {static_cast<Node*>(book->menu()), book->childByName("pageMenu")})
            if (auto* found = dynamic_cast<MenuItem*>(menu->childByName(name))) return found;
        return nullptr;
    }
    void press(const char* name) {
        MenuItem* it = item(name);
        ASSERT_NE(it, nullptr) << name;
        driver->tap(it->convertToWorldSpace({it->contentSize().width / 2, it->contentSize().height / 2}));
    }
    void toPaintMode() {
        driver->runFor(0.5);
        press("toolSwitch");
        ASSERT_TRUE(book->paintMode());
    }
    // A screen point where shape `i` has an opaque pixel and no shape before it has one.
    std::optional<Vec2> pointOwnedBy(int i, bool insideAnEarlierBox) const {
        Sprite* s = book->shapeSprite(i);
        const Texture* t = s->texture();
        for (int y = 2; y < t->height() - 2; y += 3)
            for (int x = 2; x < t->width() - 2; x += 3) {
                if ((t->pixels()[size_t(y) * size_t(t->width()) + size_t(x)] >> 24) != 255) continue;
                const Vec2 world = s->convertToWorldSpace({x + 0.5f, t->height() - y - 0.5f});
                bool earlierOpaque = false, inEarlierBox = false;
                for (int j = 0; j < i && !earlierOpaque; ++j) {
                    Sprite* o = book->shapeSprite(j);
                    const Vec2 local = o->convertToNodeSpace(world);
                    const Texture* ot = o->texture();
                    if (local.x < 0 || local.y < 0 || local.x >= ot->width() || local.y >= ot->height()) continue;
                    inEarlierBox = true;
                    earlierOpaque =
                        ot->pixels()[size_t(ot->height() - 1 - int(local.y)) * size_t(ot->width()) + size_t(local.x)] !=
                        0;
                }
                if (!earlierOpaque && (!insideAnEarlierBox || inEarlierBox) && world.x > 160 && world.y > 160)
                    return world;
            }
        return std::nullopt;
    }
};

TEST_F(Coloring, PickerOpensFrozenThenAPickOpensTheBookOnThatPicture) {
    PlayState::current().coloringPicture = 1;
    LumoAudio::playMainTheme();
    const int mainTheme = LumoAudio::musicId();
    driver->runScene(SceneGameColoringBookPilihGambar::createScene());
    auto* picker = running<SceneGameColoringBookPilihGambar>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameColoringBookPilihGambar"));
    EXPECT_EQ(picker->thumbnail(4)->position(), Vec2(272, 260));
    const Vec2 fourth = picker->thumbnail(4)->position() + Vec2(kMargin, 0);
    driver->runFor(0.4);
    driver->tap(fourth);  // frozen during the opening: nothing happens
    EXPECT_EQ(PlayState::current().coloringPicture, 1);
    driver->runFor(0.4);
    driver->tap({392 + kMargin, 365});  // between the thumbnails
    EXPECT_TRUE(running<SceneGameColoringBookPilihGambar>());
    driver->tap(fourth);
    EXPECT_EQ(PlayState::current().coloringPicture, 4);
    EXPECT_EQ(screen_test::plays("sfx/touch"), 1);
    driver->tap(picker->thumbnail(1)->position() + Vec2(kMargin, 0));  // a second pick is refused
    EXPECT_EQ(PlayState::current().coloringPicture, 4);
    driver->runFor(0.5);
    EXPECT_EQ(screen_test::plays("sfx/touch"), 1);  // the press sounded; leaving for the book did not again
    book = running<SceneGameColoringBook>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->picture(), 4);
    // The main theme stopped; the book started a game theme of its own.
    EXPECT_TRUE(std::any_of(
        AudioPlayer::get().history().begin(), AudioPlayer::get().history().end(),
        [&](const auto& e) { return e.id == mainTheme && e.event == AudioPlayer::HistoryEntry::Event::Stop; }));
    EXPECT_NE(LumoAudio::musicId(), mainTheme);
    EXPECT_EQ(book->shapes(), 20);
    EXPECT_EQ(book->shapePath(19), "gfx/SceneGameColoringBooks/Line4Shape20.png");
    EXPECT_EQ(book->shapeSprite(0)->position(), Vec2(559 + 50, 328 + 30));
}

TEST_F(Coloring, PickerCloseAndBackKeyLeaveForTheChooserEvenWhileOpening) {
    for (bool useKey : {false, true}) {
        LumoAudio::playMainTheme();
        driver->runScene(SceneGameColoringBookPilihGambar::createScene());
        driver->runFor(0.2);
        if (useKey)
            driver->keyPress(KeyCode::Back);
        else
            running<SceneGameColoringBookPilihGambar>()->ButtonCloseCallback(
                *dynamic_cast<MenuItem*>(driver->find("close")));
        driver->runFor(0.5);
        EXPECT_EQ(Director::get().runningScene()->name(), "chooser") << useKey;
        EXPECT_TRUE(LumoAudio::isBackgroundMusicPlaying()) << useKey;
    }
}

TEST_F(Coloring, CrayonDragLaysDotsAlongThePathInTheColourAndSize) {
    open(1);
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameColoringBook"));
    EXPECT_TRUE(book->crayonStrip()->isVisible());
    EXPECT_FALSE(book->paintStrip()->isVisible());
    const Color3B orange{255, 153, 51};
    // A fast drag: two move points 300 apart still give a continuous line.
    driver->touchDown({400 + kMargin, 300});
    driver->touchMove({700 + kMargin, 300});
    driver->touchUp({700 + kMargin, 300});
    driver->step();
    for (float x : {402.f, 480.f, 550.f, 699.f}) EXPECT_EQ(sheetAt({x + kMargin, 300}), orange) << x;
    EXPECT_EQ(sheetAt({550 + kMargin, 308}), drawing::kWhite);  // 10-unit dots: radius 5
    EXPECT_EQ(sheetAt({550 + kMargin, 400}), drawing::kWhite);

    // The largest dot, in another crayon.
    press("dotSize");
    press("dotSize");
    EXPECT_EQ(book->dotSize()->selectedIndex(), 2u);
    Node* cell = book->crayonStrip()->cellAt(23);  // red, in view at the start offset
    ASSERT_NE(cell, nullptr);
    driver->tap(cell->convertToWorldSpace({37.5f, 120}));
    EXPECT_EQ(book->crayonColorIndex(), 23);
    EXPECT_EQ(book->currentColor(), drawing::paletteColor(23));
    driver->drag({400 + kMargin, 500}, {700 + kMargin, 500}, 6);
    EXPECT_EQ(sheetAt({550 + kMargin, 512}), drawing::paletteColor(23));
    EXPECT_EQ(sheetAt({550 + kMargin, 520}), drawing::kWhite);

    // The band of the buttons and the colour panel draws nothing at a touch's start.
    driver->tap({140, 600});
    EXPECT_EQ(sheetAt({140, 600}), drawing::kWhite);
}

TEST_F(Coloring, TheFingerThatStartedAStrokeOwnsItAndOtherFingersDrawNothingUntilItLifts) {
    open(1);
    const Color3B orange = drawing::paletteColor(20);
    driver->touchDown({400 + kMargin, 300}, 0);
    driver->touchDown({400 + kMargin, 500}, 1);
    driver->touchMove({700 + kMargin, 500}, 1);
    driver->touchMove({700 + kMargin, 300}, 0);
    driver->step();
    EXPECT_EQ(sheetAt({550 + kMargin, 300}), orange);
    EXPECT_EQ(sheetAt({400 + kMargin, 500}), drawing::kWhite);  // neither the second finger's press
    EXPECT_EQ(sheetAt({550 + kMargin, 500}), drawing::kWhite);  // nor its moves
    EXPECT_EQ(sheetAt({550 + kMargin, 400}), drawing::kWhite);  // nor a line between the fingers
    driver->touchUp({700 + kMargin, 500}, 1);
    driver->touchMove({700 + kMargin, 350}, 0);  // the first finger still draws after the other lifted
    driver->touchUp({700 + kMargin, 350}, 0);
    driver->step();
    EXPECT_EQ(sheetAt({700 + kMargin, 340}), orange);
    // Once it has lifted, the next finger down owns the next stroke.
    driver->touchDown({400 + kMargin, 600}, 1);
    driver->touchMove({700 + kMargin, 600}, 1);
    driver->touchUp({700 + kMargin, 600}, 1);
    driver->step();
    EXPECT_EQ(sheetAt({550 + kMargin, 600}), orange);
}

TEST_F(Coloring, PaintTapTintsOnlyTheShapeUnderTheFingerReachingThroughTransparentCorners) {
    open(1);
    toPaintMode();
    EXPECT_FALSE(book->sheet()->isVisible());
    EXPECT_TRUE(book->shapeSprite(3)->isVisible());
    const Color3B orange = drawing::paletteColor(20);
    // Find a shape whose pixels lie inside the box of an earlier shape that is transparent there.
    int target = -1;
    std::optional<Vec2> at;
    for (int i = book->shapes() - 1; i > 0 && target < 0; --i)
        if ((at = pointOwnedBy(i, true))) target = i;
    ASSERT_GE(target, 0);
    driver->tap(*at);
    for (int i = 0; i < book->shapes(); ++i)
        EXPECT_EQ(book->shapeSprite(i)->color(), i == target ? orange : drawing::kWhite) << i;
    EXPECT_EQ(screen_test::plays("sfx/cat"), 1);
    EXPECT_EQ(book->background()->color(), drawing::kWhite);

    // Outside every shape the background takes the colour; the eraser then paints shapes white.
    driver->tap({200 + kMargin, 650});
    EXPECT_EQ(book->background()->color(), orange);
    press("eraser");
    EXPECT_TRUE(book->eraserActive());
    driver->tap(*at);
    EXPECT_EQ(book->shapeSprite(target)->color(), drawing::kWhite);
}

// A shape takes a paint tap only as it is seen: hidden or squashed flat, the tap on its opaque pixel
// passes it by (and falls to the background, which no shape covers there).
TEST_F(Coloring, AShapeTakesAPaintTapOnlyWhileItIsSeen) {
    open(1);
    toPaintMode();
    const int target = book->shapes() - 1;
    std::optional<Vec2> at = pointOwnedBy(target, false);
    ASSERT_TRUE(at.has_value());
    Sprite* shape = book->shapeSprite(target);
    struct Case {
        const char* what;
        bool visible;
        float scaleX;
        bool tinted;
    };
    const Case cases[] = {
        {"hidden", false, 1, false},
        {"squashed flat", true, 0, false},
        {"as drawn", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shape->setVisible(c.visible);
        shape->setScaleX(c.scaleX);
        driver->tap(*at);
        EXPECT_EQ(shape->color() == book->currentColor(), c.tinted);
        shape->setVisible(true);
        shape->setScaleX(1);
    }
}

// The book needs no move event: in crayon mode a tap lays one dot; in paint mode a tap on each shape,
// each in a colour of its own from the strip, colours the whole picture.
TEST_F(Coloring, TapsAloneDrawADotAndColourEveryShapeOfThePicture) {
    open(6);
    driver->runFor(0.5);
    const Vec2 dot{600 + kMargin, 500};
    ASSERT_EQ(sheetAt(dot), drawing::kWhite);
    driver->tap(dot);
    EXPECT_EQ(sheetAt(dot), drawing::paletteColor(20));

    toPaintMode();
    for (int i = 0; i < book->shapes(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<Vec2> at = pointOwnedBy(i, false);
        ASSERT_TRUE(at.has_value());
        const int cell = int(book->paintStrip()->contentOffset().x / -120) + i % 3;
        driver->tap(book->paintStrip()->cellAt(size_t(cell))->convertToWorldSpace({60, 90}));
        ASSERT_EQ(book->currentColor(), drawing::paletteColor(cell));
        driver->tap(*at);
        EXPECT_EQ(book->shapeSprite(i)->color(), drawing::paletteColor(cell));
    }
    EXPECT_EQ(screen_test::plays("sfx/cat"), book->shapes());
}

TEST_F(Coloring, HitTestStaysInsideTheShapePicture) {
    open(2);
    const Texture* t = book->shapeSprite(0)->texture();
    ASSERT_NE(t, nullptr);
    const float w = float(t->width()), h = float(t->height());
    const Vec2 outside[] = {{-0.5f, 10}, {10, -0.5f}, {w + 0.5f, 10}, {10, h + 1}, {-1e9f, 1e9f}, {NAN, 3}};
    for (Vec2 p : outside) EXPECT_FALSE(book->tapOnNonTransparent(0, p)) << p.x << "," << p.y;
    // The picture's corners and edges are read inside it (the corners are transparent padding or not,
    // whatever they hold, the read must stay in bounds).
    for (Vec2 p : {Vec2{0, 0}, Vec2{w, h}, Vec2{w, 0}, Vec2{0, h}}) (void)book->tapOnNonTransparent(0, p);
    EXPECT_FALSE(book->tapOnNonTransparent(-1, {1, 1}));
    EXPECT_FALSE(book->tapOnNonTransparent(book->shapes(), {1, 1}));
    // The centre of the pig's body is opaque.
    const Vec2 body = book->shapeSprite(0)->convertToNodeSpace(Driver::centreOf(*book->shapeSprite(0)));
    EXPECT_TRUE(book->tapOnNonTransparent(0, body));
}

TEST_F(Coloring, ModesKeepTheirPicturesAndClearEmptiesBoth) {
    open(3);
    driver->drag({500 + kMargin, 400}, {600 + kMargin, 400}, 4);
    const Color3B orange = drawing::paletteColor(20);
    ASSERT_EQ(sheetAt({550 + kMargin, 400}), orange);
    toPaintMode();
    auto at = pointOwnedBy(0, false);
    ASSERT_TRUE(at);
    driver->tap(*at);
    ASSERT_EQ(book->shapeSprite(0)->color(), orange);
    press("toolSwitch");  // back to crayons: the sheet kept its line, the shape keeps its tint
    EXPECT_FALSE(book->paintMode());
    EXPECT_TRUE(book->dotPulseRunning());
    EXPECT_EQ(sheetAt({550 + kMargin, 400}), orange);
    EXPECT_EQ(book->shapeSprite(0)->color(), orange);
    EXPECT_FALSE(book->shapeSprite(0)->isVisible());

    // The eraser draws white dots in crayon mode.
    press("eraser");
    driver->drag({550 + kMargin, 380}, {550 + kMargin, 420}, 3);
    EXPECT_EQ(sheetAt({550 + kMargin, 400}), drawing::kWhite);
    EXPECT_EQ(sheetAt({520 + kMargin, 400}), orange);

    press("clear");
    EXPECT_EQ(screen_test::plays("sfx/sobek"), 1);
    EXPECT_EQ(sheetAt({520 + kMargin, 400}), drawing::kWhite);
    for (int i = 0; i < book->shapes(); ++i) EXPECT_EQ(book->shapeSprite(i)->color(), drawing::kWhite);
    EXPECT_NE(driver->find("trash"), nullptr);
    driver->runFor(0.9);
    EXPECT_EQ(driver->find("trash"), nullptr);
}

// On a 5:4 device (1280 x 1024, 960 wide at 768 high) the tool switch lies in the corner where the
// hidden OK button of the capture, waiting at scale 0, once took every touch and rebuilt the board.
TEST_F(Coloring, OnAFiveByFourDeviceTheToolSwitchReachesPaintModeAndKeepsTheDrawing) {
    setFrameWidth(960);
    open(3);
    const Vec2 stroke{500 - 32, 400};  // the stage's side margin is -32 on this device
    driver->drag(stroke, stroke + Vec2{100, 0}, 4);
    const Color3B orange = drawing::paletteColor(20);
    ASSERT_EQ(sheetAt(stroke + Vec2{50, 0}), orange);
    const Sprite* shape = book->shapeSprite(0);
    toPaintMode();
    EXPECT_EQ(book->shapeSprite(0), shape) << "the board was not rebuilt";
    EXPECT_EQ(sheetAt(stroke + Vec2{50, 0}), orange) << "the drawing is still there";
}

TEST_F(Coloring, ArrowsScrollTheShownStripAndStopShortOfTheEnd) {
    open(1);
    EXPECT_EQ(book->crayonStrip()->contentOffset().x, -1500);
    for (int i = 0; i < 3; ++i) press("right");
    EXPECT_EQ(book->crayonStrip()->contentOffset().x, -2100);
    press("left");
    EXPECT_EQ(book->crayonStrip()->contentOffset().x, -1700);
    toPaintMode();
    EXPECT_EQ(book->paintStrip()->contentOffset().x, -2400);
    for (int i = 0; i < 5; ++i) press("right");
    EXPECT_EQ(book->paintStrip()->contentOffset().x, -3720);
    EXPECT_EQ(book->crayonStrip()->contentOffset().x, -1700);
}

class ColoringCapture : public Coloring {
protected:
    std::vector<std::string> mounts;

    void TearDown() override {
        for (const std::string& at : mounts) ::umount2(at.c_str(), MNT_DETACH);
        Coloring::TearDown();
    }
    std::filesystem::path pictures() const { return dir / "Pictures"; }
    void useDesktopHost() {
        HostBridge::install(std::make_unique<DesktopHostBridge>(DesktopHostSettings{.picturesDir = pictures()}));
    }
    // A small tmpfs at the Pictures folder; false where this process may not mount.
    bool mountPictures(unsigned long flags) {
        std::filesystem::create_directories(pictures());
        if (::mount("tmpfs", pictures().c_str(), "tmpfs", flags, "size=16k") != 0) return false;
        mounts.push_back(pictures());
        return true;
    }
    // Presses the camera and runs until the message is down and OK has grown.
    void capture() {
        driver->runFor(0.5);
        press("camera");
        driver->runFor(2.6);
        MainThreadQueue::get().drain();
    }
    std::vector<std::string> picturesFolder() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(pictures(), ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ColoringCapture, SavesTheBoardWithoutTheControlsCountsItAndTheHostCopiesIt) {
    useDesktopHost();
    open(5);
    const Vec2 dot{600 + kMargin, 420};
    driver->tap(dot);
    capture();
    const std::string file = FileService::get().writablePath() + "_tmpCaptured.png";
    auto bytes = FileService::get().readBytes(file);
    ASSERT_TRUE(bytes);
    auto png = decodePicture(*bytes, file);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 1224);
    ASSERT_EQ(png->height, 768);
    auto at = [&](Vec2 p) { return rgbOf(png->pixels[size_t(768 - int(p.y)) * 1224 + size_t(p.x)]); };
    // The picture moved 50 left and 30 down; the flash layer (white) was at opacity 25 over it.
    const Color3B c = at(dot - Vec2(50, 30));
    EXPECT_GT(c.r, 240);
    EXPECT_LT(c.b, 100);
    EXPECT_EQ(at(dot), drawing::kWhite);
    // Where the button panel, the colour panel and the picker button stand, the sheet shows.
    for (Vec2 p : {Vec2{61, 378}, Vec2{588 + kMargin, 74}, Vec2{949 + 2 * kMargin, 688}, Vec2{59, 696}})
        EXPECT_EQ(at(p), drawing::kWhite) << p.x << "," << p.y;

    EXPECT_EQ(LumoUserData::LoadIntData("photoCounter", 0), 2);
    ASSERT_TRUE(std::filesystem::exists(pictures()));
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures())) {
        EXPECT_EQ(entry.path().filename().string().rfind("SembaColoring-", 0), 0u);
        EXPECT_EQ(std::filesystem::file_size(entry.path()), bytes->size());
        ++copies;
    }
    EXPECT_EQ(copies, 1);
    // The app's own copy on the fridge: the same picture, written by the fridge's worker.
    fridge::FridgeWork::finish();
    const auto kept = fridge::list(FileService::get().writablePath());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, FileService::get().writablePath() + "fridge/SembaColoring-000001.png");
    EXPECT_EQ(FileService::get().readBytes(kept[0].path), bytes);
    EXPECT_TRUE(book->capture().savedMessage()->isVisible());
    EXPECT_FALSE(book->capture().notSavedMessage()->isVisible());
    EXPECT_FLOAT_EQ(book->capture().okButton()->scale(), 1);
    // The controls are back, and the tool buttons stay off so that no second capture can start.
    EXPECT_EQ(item("camera")->position(), Vec2(59 - kMargin, 549));  // 59 from the frame's left edge
    EXPECT_FALSE(item("camera")->isEnabled());
    EXPECT_TRUE(item("home")->isEnabled());
    EXPECT_EQ(book->lineArt()->position(), SceneGameColoringBook::kLineArtPlace);

    // OK opens the book again on the same picture with an empty board, the music going on.
    press("ok");
    driver->runFor(0.4);
    auto* again = running<SceneGameColoringBook>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, book);
    EXPECT_EQ(again->picture(), 5);
    book = again;
    EXPECT_EQ(sheetAt(dot), drawing::kWhite);
}

TEST_F(ColoringCapture, AnUnwritablePictureIsReportedAsNotSavedAndNothingIsCounted) {
    std::ofstream(dir / "blocker") << "a file where the writable directory should be";
    FileService::get().setWritablePath(dir / "blocker/");
    open(2);
    capture();
    EXPECT_FALSE(std::filesystem::exists(dir / "blocker/_tmpCaptured.png"));
    EXPECT_EQ(LumoUserData::LoadIntData("photoCounter", 0), 0);
    fridge::FridgeWork::finish();
    EXPECT_TRUE(fridge::list(dir / "blocker/").empty()) << "nothing unsaved goes on the fridge";
    for (const auto& call : host->calls) EXPECT_EQ(call.rfind("copyFileToSD", 0), std::string::npos) << call;
    EXPECT_FALSE(book->capture().savedMessage()->isVisible());
    EXPECT_TRUE(book->capture().notSavedMessage()->isVisible());
    EXPECT_TRUE(driver->logged("could not be saved"));
}

// The Pictures folder refuses the copy: the child is told the picture is not saved, and the log says
// why. Read-only and full are small tmpfs mounts; without the right to mount, a read-only folder is one
// without write permission (which only binds a process that is not root) and a full one is skipped.
enum class RefusingFolder { IsAFile, ReadOnly, Full };

class ColoringCaptureRefused : public ColoringCapture, public ::testing::WithParamInterface<RefusingFolder> {};

TEST_P(ColoringCaptureRefused, IsReportedAsNotSavedWithTheReasonLogged) {
    std::string reason;
    switch (GetParam()) {
        case RefusingFolder::IsAFile:
            std::ofstream(pictures()) << "a file where the Pictures folder should be";
            reason = "is not a folder";
            break;
        case RefusingFolder::ReadOnly:
            reason = "Read-only file system";
            if (!mountPictures(MS_RDONLY)) {
                if (::geteuid() == 0) GTEST_SKIP() << "cannot mount a read-only folder";
                std::filesystem::permissions(pictures(),
                                             std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                reason = "Permission denied";
            }
            break;
        case RefusingFolder::Full:
            if (!mountPictures(0)) GTEST_SKIP() << "cannot mount a small tmpfs for a full folder";
            reason = "No space left on device";
            break;
    }
    useDesktopHost();
    MessageBox::clearShown();
    open(3);
    capture();
    std::error_code ec;
    std::filesystem::permissions(pictures(), std::filesystem::perms::owner_all, ec);
    EXPECT_FALSE(book->capture().saved());
    EXPECT_FALSE(book->capture().savedMessage()->isVisible());
    EXPECT_TRUE(book->capture().notSavedMessage()->isVisible());
    EXPECT_FLOAT_EQ(book->capture().okButton()->scale(), 1);
    EXPECT_TRUE(driver->logged(reason)) << reason;
    EXPECT_TRUE(driver->logged("not in the picture storage"));
    EXPECT_TRUE(MessageBox::shown().empty());
    // Nothing is left behind in the folder, not even the copy's temporary file.
    if (GetParam() != RefusingFolder::IsAFile) { EXPECT_EQ(picturesFolder(), std::vector<std::string>{}); }
}

INSTANTIATE_TEST_SUITE_P(Folders, ColoringCaptureRefused,
                         ::testing::Values(RefusingFolder::IsAFile, RefusingFolder::ReadOnly, RefusingFolder::Full));

// The host answers the copy, refuses it or says nothing: the message waits for the answer and says
// saved only for a copy the host confirmed; with no answer it says not saved when the wait ends.
struct HostAnswer {
    std::optional<bool> answer;
    bool saved;
    const char* logged;
};

class ColoringCaptureAnswer : public ColoringCapture, public ::testing::WithParamInterface<HostAnswer> {};

TEST_P(ColoringCaptureAnswer, TheMessageWaitsForItAndSaysSavedOnlyForACopyTheHostConfirmed) {
    const HostAnswer& c = GetParam();
    host->copyAnswer = c.answer;
    open(4);
    capture();
    if (!c.answer) {
        // Still waiting: nothing has come down yet, then the wait ends.
        EXPECT_TRUE(book->capture().waitingForCopy());
        EXPECT_FALSE(book->capture().frame()->isVisible());
        driver->runFor(drawing::PictureCapture::kAnswerWait + 1);
    }
    EXPECT_EQ(book->capture().saved(), c.saved);
    EXPECT_EQ(book->capture().savedMessage()->isVisible(), c.saved);
    EXPECT_EQ(book->capture().notSavedMessage()->isVisible(), !c.saved);
    EXPECT_FLOAT_EQ(book->capture().okButton()->scale(), 1);
    if (c.logged) { EXPECT_TRUE(driver->logged(c.logged)); }
    // An answer that comes after the wait changes nothing.
    host->copyAnswered(true, "late");
    EXPECT_EQ(book->capture().saved(), c.saved);
    EXPECT_EQ(book->capture().savedMessage()->isVisible(), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ColoringCaptureAnswer,
                         ::testing::Values(HostAnswer{true, true, nullptr},
                                           HostAnswer{false, false, "the recording host refused the copy"},
                                           HostAnswer{std::nullopt, false, "did not answer the copy"}));

// The copy is asked for when the picture is taken, not from the screen's later steps: leaving at once
// still puts the picture in the Pictures folder.
TEST_F(ColoringCapture, LeavingRightAfterTheShutterStillCopiesThePicture) {
    useDesktopHost();
    MessageBox::clearShown();
    open(1);
    driver->runFor(0.5);
    press("camera");
    driver->runFor(0.5 + 1.0 / 60);  // the picture is taken 0.5 s after the press
    press("home");
    driver->runFor(1);
    EXPECT_EQ(running<SceneGameColoringBook>(), nullptr);
    auto bytes = FileService::get().readBytes(FileService::get().writablePath() + "_tmpCaptured.png");
    ASSERT_TRUE(bytes);
    const auto names = picturesFolder();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("SembaColoring-", 0), 0u);
    EXPECT_EQ(FileService::get().readBytes(pictures() / names[0]), bytes);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].text, pictures() / names[0]);
}

TEST_F(ColoringCapture, AnAnswerThatComesAfterTheScreenIsGoneReachesNothing) {
    host->copyAnswer.reset();
    open(1);
    driver->runFor(0.5);
    press("camera");
    driver->runFor(0.5 + 1.0 / 60);
    ASSERT_TRUE(book->capture().waitingForCopy());
    press("home");
    driver->runFor(1);
    EXPECT_EQ(running<SceneGameColoringBook>(), nullptr);
    host->copyAnswered(false, "late");
    driver->runFor(0.1);
}

// Every pixel inside a drawing's outlines belongs to exactly one shape, apart from the outlines; each
// shape, placed where the screen puts it, lies on the drawing.
TEST(ColoringPictures, ShapesTileEachDrawingUnderItsOutlines) {
    const std::string root = screen_test::builtAssets() + "/gfx/SceneGameColoringBooks/";
    if (!std::filesystem::exists(root + "Line1.png")) GTEST_SKIP() << "assets not built";
    auto load = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        return decodePicture(bytes, path);
    };
    for (int p = 1; p <= SceneGameColoringBook::kPictures; ++p) {
        auto line = load(root + "Line" + std::to_string(p) + ".png");
        ASSERT_TRUE(line) << p;
        const int w = line->width, h = line->height;
        const Vec2 lineCentre = SceneGameColoringBook::kLineArtPlace;
        std::vector<uint8_t> owners(size_t(w) * size_t(h), 0);  // shapes with any coverage
        std::vector<uint8_t> full(size_t(w) * size_t(h), 0);    // shapes fully covering
        for (int i = 0; i < SceneGameColoringBook::shapeCount(p); ++i) {
            auto shape = load(root + "Line" + std::to_string(p) + "Shape" + std::to_string(i + 1) + ".png");
            ASSERT_TRUE(shape) << p << "/" << i;
            const Vec2 place = SceneGameColoringBook::shapePlace(p, i);
            // Top-left corner of the shape picture in the drawing's pixels (both pixel-aligned).
            const int ox = int(place.x - shape->width / 2.f - (lineCentre.x - w / 2.f));
            const int oy = int((lineCentre.y + h / 2.f) - (place.y + shape->height / 2.f));
            int opaque = 0;
            for (int y = 0; y < shape->height; ++y)
                for (int x = 0; x < shape->width; ++x) {
                    const uint32_t a = shape->pixels[size_t(y) * size_t(shape->width) + size_t(x)] >> 24;
                    if (!a) continue;
                    const int lx = ox + x, ly = oy + y;
                    ASSERT_TRUE(lx >= 0 && ly >= 0 && lx < w && ly < h) << p << "/" << i << " off the drawing";
                    ++owners[size_t(ly) * size_t(w) + size_t(lx)];
                    if (a == 255) ++full[size_t(ly) * size_t(w) + size_t(lx)];
                    ++opaque;
                }
            EXPECT_GT(opaque, 100) << p << "/" << i;
        }
        // Off the outlines: no pixel is shared, none is partly covered, and no uncovered pixel is
        // enclosed by the drawing (every uncovered one connects to the picture's border).
        std::vector<uint8_t> outside(size_t(w) * size_t(h), 0);
        std::vector<int> stack;
        auto free = [&](int k) { return (line->pixels[size_t(k)] >> 24) == 0 && owners[size_t(k)] == 0; };
        for (int x = 0; x < w; ++x)
            for (int y : {0, h - 1}) stack.push_back(y * w + x);
        for (int y = 0; y < h; ++y)
            for (int x : {0, w - 1}) stack.push_back(y * w + x);
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            if (outside[size_t(k)] || !free(k)) continue;
            outside[size_t(k)] = 1;
            const int x = k % w, y = k / w;
            if (x > 0) stack.push_back(k - 1);
            if (x + 1 < w) stack.push_back(k + 1);
            if (y > 0) stack.push_back(k - w);
            if (y + 1 < h) stack.push_back(k + w);
        }
        int shared = 0, partial = 0, holes = 0;
        for (size_t k = 0; k < owners.size(); ++k) {
            if (line->pixels[k] >> 24) continue;  // an outline
            if (owners[k] > 1) ++shared;
            if (owners[k] == 1 && full[k] != 1) ++partial;
            if (owners[k] == 0 && !outside[k] && holes++ == 0)
                ADD_FAILURE() << "picture " << p << ": first enclosed pixel at " << k % w << "," << k / w;
        }
        EXPECT_EQ(shared, 0) << "picture " << p;
        EXPECT_EQ(partial, 0) << "picture " << p;
    }
}

}  // namespace
