// Turns rendered frames and a mixed sound track into a video file with ffmpeg.
//
// Two passes: start() launches an encoder that reads raw frames from a pipe and writes a silent video
// into a private temporary directory; finish() closes the pipe, waits for the encoder, then muxes that
// video with a WAV file into the target. addFrame() takes opaque ARGB32 frames as the frame buffer
// holds them, turns each into the encoder's own 4:2:0 YUV (a third of the bytes, and no conversion
// left to the encoder's single reading thread) and queues it; a writer thread feeds the pipe, so
// drawing the next frame overlaps the encoding. At most two frames wait: a slower encoder holds the
// caller back. ffmpeg is started without a shell (posix_spawnp, arguments as a vector)
// and the target is passed as one "file:" argument, so no file name is ever interpreted as a command,
// an option or another protocol. Failures answer false with one "Record" log line. One thread calls it (the writer is
// its own).
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class VideoRecorder {
public:
    VideoRecorder() = default;
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // The program to run (tests point it at a stand-in); "ffmpeg" from PATH by default.
    void setProgram(std::string program) { program_ = std::move(program); }

    [[nodiscard]] bool start(const std::string& outPath, int width, int height, int fps);
    // One frame of width * height opaque pixels (0xAARRGGBB); false once the encoder stopped taking them.
    [[nodiscard]] bool addFrame(const uint32_t* pixels);
    // Where the caller should write the sound track before finish() (inside the temporary directory).
    std::string soundPath() const;
    // Ends the encoding and muxes the video with the WAV at soundPath(); the temporary files go.
    [[nodiscard]] bool finish();

    // Runs program with args (no shell), stdin from stdinFd when >= 0; answers its pid or -1.
    static pid_t spawn(const std::string& program, const std::vector<std::string>& args, int stdinFd);
    // Waits for pid; answers whether it exited with status 0.
    static bool waitSucceeded(pid_t pid);

    // A width x height frame of opaque 0xAARRGGBB pixels as planar 4:2:0 YUV (BT.601, video range) of
    // the even size around it: the Y plane, then U, then V, each chroma sample the mean of a 2x2 block;
    // pixels past an odd edge count as black. `out` holds evenWidth * evenHeight * 3 / 2 bytes.
    static void toYuv420(const uint32_t* pixels, int width, int height, uint8_t* out);

private:
    void abandon();
    void writeFrames();
    // Lets the writer finish what is queued and waits for it; answers whether every frame got through.
    bool stopWriter();

    std::string program_ = "ffmpeg";
    std::string outPath_, tempDir_;
    int width_ = 0, height_ = 0;
    int pipe_ = -1;
    pid_t encoder_ = -1;
    uint64_t frames_ = 0;  // taken by the encoder

    std::thread writer_;
    std::mutex mutex_;  // guards the queue, the spare buffers, the flags and frames_
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queue_;
    std::vector<std::vector<uint8_t>> spare_;
    bool ending_ = false, failed_ = false;
};
