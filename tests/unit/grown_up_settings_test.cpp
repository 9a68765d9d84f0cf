// The grown-ups' stored choices: ranges, the play-time choices and calm mode's desktop default.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/grown_up_settings.h"
#include "engine/platform/key_value_store.h"

namespace fs = std::filesystem;

namespace {
struct GrownUpSettingsTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("semba-gus-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::KeyValueStore::reset((dir / "settings.sqlite").string());
        grown_up::setCalmModeDefault(false);
    }
    void TearDown() override {
        grown_up::setCalmModeDefault(false);
        engine::KeyValueStore::reset();
        fs::remove_all(dir);
    }
};
}  // namespace

TEST_F(GrownUpSettingsTest, VolumesStartFullAreClampedAndKeptApart) {
    using grown_up::Volume;
    EXPECT_EQ(grown_up::volume(Volume::Music), 100);
    grown_up::setVolume(Volume::Music, 140);
    grown_up::setVolume(Volume::Voices, -5);
    grown_up::setVolume(Volume::Effects, 37);
    EXPECT_EQ(grown_up::volume(Volume::Music), 100);
    EXPECT_EQ(grown_up::volume(Volume::Voices), 0);
    EXPECT_EQ(grown_up::volume(Volume::Effects), 37);
    engine::KeyValueStore::reset((dir / "settings.sqlite").string());  // a new run reads what was stored
    EXPECT_EQ(grown_up::volume(Volume::Effects), 37);
}

TEST_F(GrownUpSettingsTest, PlayTimeIsAlwaysOneOfTheChoices) {
    const struct {
        int asked, kept;
    } cases[] = {{0, 0}, {10, 10}, {45, 45}, {12, 10}, {13, 15}, {-3, 0}, {1000, 45}, {26, 30}};
    for (const auto& c : cases) {
        grown_up::setPlayTimeMinutes(c.asked);
        EXPECT_EQ(grown_up::playTimeMinutes(), c.kept) << c.asked;
    }
}

TEST_F(GrownUpSettingsTest, CalmModeFollowsTheDesktopUntilAGrownUpChooses) {
    EXPECT_FALSE(grown_up::calmMode());
    grown_up::setCalmModeDefault(true);
    EXPECT_TRUE(grown_up::calmMode());
    grown_up::setCalmMode(false);
    EXPECT_FALSE(grown_up::calmMode());  // the grown-up's choice wins over the desktop's wish
    grown_up::setCalmMode(true);
    grown_up::setCalmModeDefault(false);
    EXPECT_TRUE(grown_up::calmMode());
}
