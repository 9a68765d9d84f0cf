// The fridge's pictures in the data folder: which names are the app's, the bound on how many are kept
// (the oldest go, nothing else is touched), thumbnails made once, damaged pictures, and the worker.
#include "games/common/fridge_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../scenario/kulkas_support.h"
#include "engine/platform/file_service.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/render/texture.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;
using namespace kulkas_support;

namespace {

// Paths are relative to the root, so a snapshot can be compared with names such as
// fridge/notes.txt. Folders are left out: an empty thumbs folder makes no difference to the set.
std::set<std::string> filesUnder(const std::string& root) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) names.insert(fs::relative(e.path(), root).string());
    return names;
}

TEST(FridgePictures, OnlyTheNamesTheAppWritesCarryANumber) {
    const struct {
        const char* name;
        int number;  // 0: not the app's
    } cases[] = {
        {"SembaColoring-000001.png", 1},
        {"SembaSticker-000060.png", 60},
        {"SembaColoring-123456.png", 123456},
        {"SembaColoring-00001.png", 0},
        {"SembaColoring-0000001.png", 0},
        {"SembaColoring-00000a.png", 0},
        {"SembaColoring-000001.PNG", 0},
        {"SembaColoring-000001.png~", 0},
        {"SembaColoring_000001.png", 0},
        {"SembaPuzzle-000001.png", 0},
        {"holiday.png", 0},
        {"SembaColoring--00001.png", 0},
        {"xSembaColoring-000001.png", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto number = fridge::numberOf(c.name);
        // Both checks are needed: value_or(0) alone could not tell an empty result from one that
        // holds the number 0.
        EXPECT_EQ(number.value_or(0), c.number);
        EXPECT_EQ(number.has_value(), c.number != 0);
    }
}

TEST(FridgePictures, ListedNewestFirstAcrossBothGames) {
    testing_support::TempDir dir;
    savePicture(dir.path(), 3, "SembaSticker");
    savePicture(dir.path(), 1);
    savePicture(dir.path(), 12);
    writeFile(dir / "fridge/holiday.png", png(picture(2)));
    // Its name passes as a picture's, so list has to look at the kind of entry too; otherwise 99
    // would come first.
    fs::create_directories(dir / "fridge/SembaColoring-000099.png");  // a folder under a picture's name
    std::vector<int> numbers;
    for (const fridge::Picture& p : fridge::list(dir.path())) numbers.push_back(p.number);
    // The order follows the number, not the file name: the sticker 3 stands between the colourings
    // 12 and 1, where sorting by name would keep the two colourings together.
    EXPECT_EQ(numbers, (std::vector<int>{12, 3, 1}));
    EXPECT_EQ(fridge::list(dir.path())[1].thumbPath, dir / "fridge/thumbs/SembaSticker-000003.png");
    // A data folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(fridge::list(dir / "missing/").empty());
}

TEST(FridgePictures, KeepingOneMoreThanTheBoundRemovesTheOldestAndTouchesNothingElse) {
    testing_support::TempDir dir;
    // A full fridge with gaps in its numbers, each picture with its thumbnail, and files that are not the app's.
    for (int i = 0; i < fridge::kKept; ++i) {
        // The numbers run 5, 7, 9 and so on, colouring and sticker in turn. The oldest is
        // therefore SembaColoring-000005, and the oldest left after one removal is the sticker 7.
        const int number = 5 + 2 * i;
        writeFile(picturePath(dir.path(), i % 2 ? "SembaSticker" : "SembaColoring", number),
                  png(picture(number, 64, 32)));
        // The numbers rise, so the front of the list is the picture just written.
        ASSERT_TRUE(fridge::thumbnail(fridge::list(dir.path()).front()));
    }
    const char* strangers[] = {"fridge/notes.txt",
                               "fridge/SembaColoring-1.png",
                               "fridge/thumbs/holiday.png",
                               "fridge/SembaColoring-000001.png.bak",
                               "fridge/other/SembaColoring-000002.png",
                               "settings.sqlite"};
    // The names come close to the app's in different ways: too few digits, an extra ending, a
    // foreign name among the thumbnails. The one in fridge/other has a valid name with number 2,
    // lower than all the real ones, so a clean-up that went into subfolders would take it first.
    for (const char* name : strangers) writeFile(dir / name, {1, 2, 3});
    std::set<std::string> before = filesUnder(dir.path());

    const std::string kept = fridge::keep(dir.path(), "SembaSticker", png(picture(1)));
    // The next number is one above the highest, and gaps are not filled. With a bound of 3 the
    // fridge would hold 5, 7 and 9, and the new picture would be 10, not 6.
    const int newest = 5 + 2 * (fridge::kKept - 1) + 1;
    EXPECT_EQ(kept, picturePath(dir.path(), "SembaSticker", newest));
    const auto pictures = fridge::list(dir.path());
    ASSERT_EQ(pictures.size(), size_t(fridge::kKept));
    EXPECT_EQ(pictures.front().number, newest);
    EXPECT_EQ(pictures.back().number, 7);

    // Exactly the oldest picture and its thumbnail went, and exactly the new picture came.
    before.erase("fridge/SembaColoring-000005.png");
    before.erase("fridge/thumbs/SembaColoring-000005.png");
    // Adding 1000000 and cutting the first digit pads to six digits: 124 becomes 1000124 and then
    // 000124. No thumbnail is added to the expected set, because keep writes only the picture.
    before.insert("fridge/SembaSticker-" + std::to_string(1000000 + newest).substr(1) + ".png");
    EXPECT_EQ(filesUnder(dir.path()), before);
}

TEST(FridgePictures, TheFirstPictureMakesTheFolderButNeverTheDataFolder) {
    testing_support::TempDir dir;
    EXPECT_EQ(fridge::keep(dir.path(), "SembaColoring", png(picture(1))), picturePath(dir.path(), "SembaColoring", 1));
    // An empty path is the sign of failure. Creating all missing parents in keep would make this
    // call succeed and bring the missing data folder into being.
    EXPECT_EQ(fridge::keep(dir / "gone/", "SembaColoring", png(picture(1))), "");
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(FridgePictures, ShrinkingKeepsTheShapeAndAveragesThePixels) {
    const struct {
        // The expected sizes fit a box of 176 by 104 and are rounded to the nearest pixel. 1366 x
        // 768 is limited by its width: 768 * 176 / 1366 is 98.9, so 99. 1024 x 768 would be 132
        // high at full width, so its height limits it: 1024 * 104 / 768 is 138.7, so 139. A
        // picture smaller than the box keeps its size, and 3000 x 10 still gets one row.
        int width, height, thumbWidth, thumbHeight;
    } cases[] = {
        {1664, 768, 176, 81}, {1366, 768, 176, 99}, {1024, 768, 139, 104}, {100, 50, 100, 50}, {3000, 10, 176, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const DecodedPicture small = fridge::shrink(picture(1, c.width, c.height));
        EXPECT_EQ(small.width, c.thumbWidth);
        EXPECT_EQ(small.height, c.thumbHeight);
        EXPECT_EQ(small.pixels.size(), size_t(small.width) * size_t(small.height));
    }
    // Columns of opaque black and transparent: each thumbnail pixel covers as many of each, so it is
    // half-covered black (premultiplied), never one of the two.
    DecodedPicture stripes{1760, 1040, std::vector<uint32_t>(1760 * 1040)};
    for (size_t i = 0; i < stripes.pixels.size(); ++i) stripes.pixels[i] = (i % 1760) % 2 ? 0xff000000u : 0u;
    const DecodedPicture small = fridge::shrink(stripes);
    ASSERT_EQ(small.width, 176);
    // The size is ten times the thumbnail's in both directions, so a pixel averages a 10 x 10
    // block with 50 opaque and 50 clear pixels. Alpha is 255 / 2 = 127.5, rounded up to 0x80.
    for (uint32_t p : small.pixels) ASSERT_EQ(p, 0x80000000u);
}

TEST(FridgePictures, AThumbnailIsMadeOnceAndADamagedPictureHasNone) {
    testing_support::TempDir dir;
    savePicture(dir.path(), 1);
    // This local hides the picture() helper for the rest of the test, which is why the last line
    // calls it with its namespace.
    const fridge::Picture picture = fridge::list(dir.path()).front();
    const auto made = fridge::thumbnail(picture);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->width, 176);
    ASSERT_TRUE(fs::exists(picture.thumbPath));
    // Read back from its file from now on: the picture itself is no longer looked at.
    writeFile(picture.path, {1, 2, 3});
    const auto again = fridge::thumbnail(picture);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixels, made->pixels);

    // Number 2 is damaged and number 3 is an empty file. Both are still listed, since their names
    // are valid; only asking for a thumbnail shows that they cannot be read, and then no thumbnail
    // file may be left behind.
    saveDamaged(dir.path(), 2);
    writeFile(dir / "fridge/SembaColoring-000003.png", {});
    for (const fridge::Picture& p : fridge::list(dir.path())) {
        // The first picture's file is overwritten by now, but its stored thumbnail still answers.
        if (p.number == 1) continue;
        SCOPED_TRACE(p.path);
        EXPECT_FALSE(fridge::thumbnail(p));
        EXPECT_FALSE(fs::exists(p.thumbPath));
    }
    // A damaged thumbnail is made again from its picture.
    savePicture(dir.path(), 4);
    const fridge::Picture fourth = fridge::list(dir.path()).front();
    // No thumbnail has been asked for yet, so the right pixels below can only come from the
    // picture itself.
    writeFile(fourth.thumbPath, {9, 9, 9});
    const auto remade = fridge::thumbnail(fourth);
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->pixels, fridge::shrink(kulkas_support::picture(4)).pixels);
}

TEST(FridgePictures, RemovingTakesThePictureAndItsThumbnail) {
    testing_support::TempDir dir;
    savePicture(dir.path(), 1);
    savePicture(dir.path(), 2);
    for (const fridge::Picture& p : fridge::list(dir.path())) ASSERT_TRUE(fridge::thumbnail(p));
    // The list is newest first, so back() is number 1.
    EXPECT_TRUE(fridge::remove(fridge::list(dir.path()).back()));
    EXPECT_EQ(filesUnder(dir.path()),
              (std::set<std::string>{"fridge/SembaColoring-000002.png", "fridge/thumbs/SembaColoring-000002.png"}));
}

// On the worker (as in a window) and at once (headless): the same files, and answers only from the
// main-thread queue, only while their receipt lives.
TEST(FridgePictures, JobsKeepAPictureAndHandThumbnailsToTheMainThreadWhileTheirReceiptLives) {
    for (bool onWorker : {true, false}) {
        SCOPED_TRACE(onWorker);
        // This switch belongs to the shared cache and outlives the test, so it is turned off again
        // after the loop.
        TextureCache::get().setDecodeOnWorkers(onWorker);
        testing_support::TempDir dir;
        fridge::FridgeWork::keep(dir.path(), "SembaSticker", picture(3, 640, 480));
        // On the worker, keep may return before the file is written, so the folder is read only
        // after finish.
        fridge::FridgeWork::finish();
        const auto pictures = fridge::list(dir.path());
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].path, picturePath(dir.path(), "SembaSticker", 1));
        auto bytes = FileService::get().readBytes(pictures[0].path);
        ASSERT_TRUE(bytes);
        const auto decoded = decodePicture(*bytes, "kept");
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixels, picture(3, 640, 480).pixels);

        // Empties the queue first, so that the answers counted below come only from the jobs
        // started here.
        MainThreadQueue::get().drain();
        int answers = 0;
        std::optional<DecodedPicture> thumb, whole;
        // Declared after the variables the callbacks write to, so it is destroyed before them, and
        // no answer can reach them once they are gone.
        auto receipt = fridge::FridgeWork::receipt();
        fridge::FridgeWork::thumbnail(pictures[0], receipt, [&](std::optional<DecodedPicture> made) {
            ++answers;
            thumb = std::move(made);
        });
        fridge::FridgeWork::picture(pictures[0], receipt, [&](std::optional<DecodedPicture> made) {
            ++answers;
            whole = std::move(made);
        });
        auto dropped = fridge::FridgeWork::receipt();
        fridge::FridgeWork::thumbnail(pictures[0], dropped, [&](auto) { ++answers; });
        // The receipt goes after the job was asked for but before the queue is drained. Its
        // callback must not run, which is why the count below is 2 and not 3.
        dropped.reset();
        fridge::FridgeWork::finish();
        EXPECT_EQ(answers, 0);  // only the main thread hands them on
        MainThreadQueue::get().drain();
        EXPECT_EQ(answers, 2);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->pixels, fridge::shrink(picture(3, 640, 480)).pixels);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->pixels, decoded->pixels);

        // Removal is a job too, so the checks wait for finish again.
        fridge::FridgeWork::remove(pictures[0]);
        fridge::FridgeWork::finish();
        EXPECT_TRUE(fridge::list(dir.path()).empty());
        EXPECT_FALSE(fs::exists(pictures[0].thumbPath));
    }
    TextureCache::get().setDecodeOnWorkers(false);
}

}  // namespace
