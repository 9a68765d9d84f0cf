// The host's video recorder with the real ffmpeg: frames and a mixed sound track become one file under
// exactly the name given, and a missing or failing encoder is a logged failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/testing/driver.h"
#include "host/video_recorder.h"
#include "test_support.h"

namespace fs = std::filesystem;

TEST(VideoRecorder, WritesFramesAndSoundUnderTheExactNameGiven) {
    testing_support::TempDir dir;
    engine::Driver driver;  // a headless player on the engine clock, recording what it mixes
    // A name a shell or ffmpeg would misread: an option-like start, spaces, quotes and a substitution.
    const std::string name = dir / "-y $(touch pwned) 'a\"b'.mkv";
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.start(name, 64, 48, 60));
    engine::AudioPlayer::get().setRecording(true);
    std::vector<uint32_t> frame(64 * 48, 0xff3080c0u);
    for (int i = 0; i < 12; ++i) {
        driver.step();
        ASSERT_TRUE(recorder.addFrame(frame.data()));
    }
    ASSERT_TRUE(engine::AudioPlayer::get().writeRecording(recorder.soundPath()));
    const std::string temp = fs::path(recorder.soundPath()).parent_path().string();
    ASSERT_TRUE(recorder.finish());
    EXPECT_GT(fs::file_size(name), 0u);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(temp));  // the temporary video and sound are gone
}

TEST(VideoRecorder, AMissingOrFailingEncoderIsALoggedFailure) {
    testing_support::TempDir dir;
    engine::Driver driver;
    {
        VideoRecorder recorder;
        recorder.setProgram("semba-no-such-encoder");
        EXPECT_FALSE(recorder.start(dir / "out.mp4", 64, 48, 60));
        EXPECT_TRUE(driver.logged("cannot start semba-no-such-encoder"));
    }
    {
        VideoRecorder recorder;
        recorder.setProgram("false");  // starts, then exits without reading a frame
        ASSERT_TRUE(recorder.start(dir / "out.mp4", 64, 48, 60));
        std::vector<uint32_t> frame(64 * 48, 0);
        bool taken = true;
        for (int i = 0; i < 200 && taken; ++i) taken = recorder.addFrame(frame.data());
        EXPECT_FALSE(taken && recorder.finish());
        EXPECT_FALSE(fs::exists(dir / "out.mp4"));
    }
    VideoRecorder recorder;
    EXPECT_FALSE(recorder.start("", 64, 48, 60));
    EXPECT_FALSE(recorder.addFrame(nullptr));
    // A target that is a link or a FIFO is refused before anything is encoded.
    fs::create_symlink(dir / "elsewhere.mkv", dir / "link.mkv");
    ASSERT_EQ(::mkfifo((dir / "fifo.mkv").c_str(), 0600), 0);
    EXPECT_FALSE(recorder.start(dir / "link.mkv", 64, 48, 60));
    EXPECT_FALSE(recorder.start(dir / "fifo.mkv", 64, 48, 60));
    EXPECT_TRUE(driver.logged("something other than a regular file"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere.mkv"));
}
