// The grown-ups' stored choices: ranges, the play-time choices, calm mode's desktop default, and a
// kill in the middle of changing them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A child process changes every grown-up setting in rounds, telling the parent after each round has
// returned; it is killed with SIGKILL mid-way. The store then opens as a sound database in which every
// setting holds what the last told round set, or what the round after it had already set.
TEST_F(GrownUpSettingsTest, AKillDuringSettingsChangesLosesNothingThatWasSet) {
    using grown_up::Volume;
    const std::string db = (dir / "settings.sqlite").string();
    struct Round {
        int music, voices, effects, minutes;
        bool calm;
    };
    const auto round = [](int r) {
        return Round{r % 101, (r * 7) % 101, (r * 13) % 101,
                     grown_up::kPlayTimeChoices[static_cast<size_t>(r) % grown_up::kPlayTimeChoices.size()],
                     r % 2 == 1};
    };
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(told[0]);
        engine::KeyValueStore::reset(db);
        for (int r = 1;; ++r) {
            const Round want = round(r);
            grown_up::setVolume(Volume::Music, want.music);
            grown_up::setVolume(Volume::Voices, want.voices);
            grown_up::setVolume(Volume::Effects, want.effects);
            grown_up::setPlayTimeMinutes(want.minutes);
            grown_up::setCalmMode(want.calm);
            if (::write(told[1], &r, sizeof r) != sizeof r) ::_exit(1);
        }
    }
    ::close(told[1]);
    int last = 0;
    for (int r = 0; last < 40 && ::read(told[0], &r, sizeof r) == sizeof r;) last = r;  // let it run a while
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int r = 0; ::read(told[0], &r, sizeof r) == sizeof r;) last = r;  // rounds told before the kill
    ::close(told[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 40);

    engine::KeyValueStore::reset(db);
    const Round done = round(last), next = round(last + 1);
    const auto either = [](int value, int a, int b) { return value == a || value == b; };
    EXPECT_TRUE(either(grown_up::volume(Volume::Music), done.music, next.music)) << last;
    EXPECT_TRUE(either(grown_up::volume(Volume::Voices), done.voices, next.voices)) << last;
    EXPECT_TRUE(either(grown_up::volume(Volume::Effects), done.effects, next.effects)) << last;
    EXPECT_TRUE(either(grown_up::playTimeMinutes(), done.minutes, next.minutes)) << last;
    EXPECT_TRUE(either(grown_up::calmMode(), done.calm, next.calm)) << last;
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
}
