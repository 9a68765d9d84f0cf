// The host's video recorder with the real ffmpeg: frames and a mixed sound track become one file under
// exactly the name given, and a missing or failing encoder is a logged failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/testing/driver.h"
#include "host/video_recorder.h"
#include "test_support.h"

namespace fs = std::filesystem;

// The video decodes back to the frames' colours: the encoder reads the pixels as they were meant
// (size, plane order, colour matrix), and an odd-sized frame is padded with black to an even one.
TEST(VideoRecorder, WritesFramesAndSoundUnderTheExactNameGiven) {
    testing_support::TempDir dir;
    engine::Driver driver;  // a headless player on the engine clock, recording what it mixes
    // A name a shell or ffmpeg would misread: an option-like start, spaces, quotes and a substitution.
    const std::string name = dir / "-y $(touch pwned) 'a\"b'.mkv";
    VideoRecorder recorder;
    const int w = 65, h = 49;
    ASSERT_TRUE(recorder.start(name, w, h, 60));
    engine::AudioPlayer::get().setRecording(true);
    // Left half one colour, right half another.
    std::vector<uint32_t> frame(size_t(w) * h);
    for (int i = 0; i < w * h; ++i) frame[size_t(i)] = i % w < w / 2 ? 0xff3080c0u : 0xffe0c020u;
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

    const std::string raw = dir / "frame.bgra";
    pid_t decoder = VideoRecorder::spawn(
        "ffmpeg",
        {"-v", "error", "-i", "file:" + name, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgra", "file:" + raw},
        -1);
    ASSERT_TRUE(decoder > 0 && VideoRecorder::waitSucceeded(decoder));
    ASSERT_EQ(fs::file_size(raw), 66u * 50u * 4u);
    std::vector<uint32_t> decoded(66 * 50);
    FILE* f = std::fopen(raw.c_str(), "rb");
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fread(decoded.data(), 4, decoded.size(), f), decoded.size());
    std::fclose(f);
    auto near = [](uint32_t got, uint32_t want, int within) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(got >> shift & 255) - int(want >> shift & 255)) > within) return false;
        return true;
    };
    EXPECT_PRED3(near, decoded[size_t(20 * 66 + 10)], 0xff3080c0u, 4);
    EXPECT_PRED3(near, decoded[size_t(20 * 66 + 50)], 0xffe0c020u, 4);
    // The padding is black in luma (its chroma is shared with the frame's edge).
    auto dark = [](uint32_t p) {
        return (int(p >> 16 & 255) * 77 + int(p >> 8 & 255) * 150 + int(p & 255) * 29) >> 8 < 24;
    };
    EXPECT_PRED1(dark, decoded[size_t(49 * 66 + 10)]);  // the padding row
    EXPECT_PRED1(dark, decoded[size_t(20 * 66 + 65)]);  // the padding column
}

// Standard BT.601 video-range values of a few colours, and the black padding past odd edges.
TEST(VideoRecorder, TurnsFramesIntoVideoRangeYuv) {
    struct Case {
        uint32_t pixel;
        uint8_t y, u, v;
    };
    const Case cases[] = {{0xffffffffu, 235, 128, 128}, {0xff000000u, 16, 128, 128}, {0xffff0000u, 81, 90, 240},
                          {0xff00ff00u, 145, 54, 34},   {0xff0000ffu, 41, 240, 110}, {0xff808080u, 126, 128, 128}};
    for (const Case& k : cases) {
        const std::vector<uint32_t> frame(4, k.pixel);
        uint8_t out[6];
        VideoRecorder::toYuv420(frame.data(), 2, 2, out);
        EXPECT_EQ((std::vector<int>{out[0], out[3], out[4], out[5]}), (std::vector<int>{k.y, k.y, k.u, k.v}))
            << std::hex << k.pixel;
    }
    // 3x1 white: a 4x2 picture whose pixels past the frame are black; the right chroma sample mixes
    // one white pixel with three black ones.
    const std::vector<uint32_t> white(3, 0xffffffffu);
    uint8_t out[12];
    VideoRecorder::toYuv420(white.data(), 3, 1, out);
    EXPECT_EQ((std::vector<int>(out, out + 12)),
              (std::vector<int>{235, 235, 235, 16, 16, 16, 16, 16, 128, 128, 128, 128}));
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
