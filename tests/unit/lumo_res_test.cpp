// The resource factory: picture paths, the missing-picture record, three-state buttons, the
// resources path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "engine/testing/driver.h"
#include "test_support.h"

using namespace engine;

namespace {
// Starts each test with an empty store, an empty resources path and two pictures of different
// size, so the size of a sprite tells which file it came from.
class LumoResTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::vector<std::string> oldPaths = FileService::get().searchPaths();
    void SetUp() override {
        writePng("gfx/Panel.png", 200, 100);
        writePng("outside.png", 40, 30);
        FileService::get().setSearchPaths({dir.path()});
        KeyValueStore::reset(dir / "settings.sqlite");
        // The texture cache outlives a test; without this a picture loaded earlier could answer
        // for a file of the same name.
        TextureCache::get().removeAll();
        LumoRes::respath.clear();
    }
    void TearDown() override {
        TextureCache::get().removeAll();
        FileService::get().setSearchPaths(oldPaths);
        KeyValueStore::reset();
    }
    void writePng(const std::string& name, int w, int h) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0xff20a040u);
        auto png = encodePng(pixels.data(), w, h, w);
        ASSERT_TRUE(png);
        std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
};
}  // namespace

TEST_F(LumoResTest, ShortNamesLiveUnderGfxAndPathsAreUsedAsTheyAre) {
    Driver driver;
    auto panel = LumoRes::createSprite("Panel.png");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->contentSize(), Size(200, 100));
    // With true as second argument the path is taken as given, without gfx in front.
    auto outside = LumoRes::createSprite(dir / "outside.png", true);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->contentSize(), Size(40, 30));
    // The store is new and the default is true, so this fails if one of the loads above had
    // recorded a missing picture.
    EXPECT_TRUE(LumoUserData::LoadBoolData("assetLoaded", true));
    auto plain = Sprite::create();
    EXPECT_TRUE(LumoRes::initSprite(plain, "Panel.png"));
    EXPECT_EQ(plain->contentSize(), Size(200, 100));
}

TEST_F(LumoResTest, AMissingPictureIsLoggedAndRecordedForTheNextStart) {
    Driver driver;
    // Stored as true first, so the false read below can only come from the failed load.
    LumoUserData::SaveBoolData("assetLoaded", true);
    EXPECT_FALSE(LumoRes::createSprite("SceneMenu/Nothing.png"));
    EXPECT_TRUE(driver.logged("HILANG SceneMenu/Nothing.png"));
    EXPECT_FALSE(LumoUserData::LoadBoolData("assetLoaded", true));
    EXPECT_FALSE(LumoRes::createButton("Nothing.png"));
}

TEST_F(LumoResTest, ButtonsShowAGreyPressedImageShrunkAboutTheCentre) {
    Driver driver;
    int pressed = 0;
    auto button = LumoRes::createButton("Panel.png", [&](MenuItem&) { ++pressed; });
    ASSERT_TRUE(button);
    EXPECT_EQ(button->contentSize(), Size(200, 100));
    ASSERT_EQ(button->childCount(), 3u);
    // The children are the normal, pressed and disabled images, in that order.
    Node* pressedImage = button->children()[1].get();
    // At scale 0.99 the 200x100 picture measures 198x99. Half of the lost 2 and 1 points is 1 and
    // 0.5, the offset that keeps the smaller image centred.
    EXPECT_NEAR(pressedImage->position().x, 1, 1e-4);
    EXPECT_NEAR(pressedImage->position().y, 0.5, 1e-4);
    EXPECT_FLOAT_EQ(pressedImage->scale(), 0.99f);
    EXPECT_EQ(pressedImage->color(), LumoRes::kButtonGrey);
    Node* disabledImage = button->children()[2].get();
    EXPECT_EQ(disabledImage->color(), LumoRes::kButtonGrey);
    EXPECT_FLOAT_EQ(disabledImage->scale(), 1.0f);
    button->activate();
    EXPECT_EQ(pressed, 1);
}

TEST_F(LumoResTest, ResourcesPathIsReadFromTheStoreUntilItIsSet) {
    // An empty answer is not cached: the store is asked again once a path has been saved, as the
    // next call shows.
    EXPECT_EQ(LumoRes::getResourcesPath(), "");
    std::filesystem::create_directories(dir / "Resources");
    LumoUserData::SaveStringData("resourcespath", dir / "Resources/");
    EXPECT_EQ(LumoRes::getResourcesPath(), dir / "Resources/");
    LumoUserData::SaveStringData("resourcespath", "elsewhere/");
    EXPECT_EQ(LumoRes::getResourcesPath(), dir / "Resources/");  // cached once it is long enough
}
