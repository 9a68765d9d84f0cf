// Turns rendered frames and a mixed sound track into a video file with ffmpeg.
//
// Two passes: start() launches an encoder that reads raw frames (premultiplied ARGB32 as the frame
// buffer holds them, width x height, at `fps`) from a pipe and writes a silent video into a private
// temporary directory; finish() closes the pipe, waits for the encoder, then muxes that video with a
// WAV file into the target. ffmpeg is started without a shell (posix_spawnp, arguments as a vector)
// and the target is passed as one "file:" argument, so no file name is ever interpreted as a command,
// an option or another protocol. Failures answer false with one "Record" log line. Main thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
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
    // One frame of width * height pixels.
    [[nodiscard]] bool addFrame(const uint32_t* pixels);
    // Where the caller should write the sound track before finish() (inside the temporary directory).
    std::string soundPath() const;
    // Ends the encoding and muxes the video with the WAV at soundPath(); the temporary files go.
    [[nodiscard]] bool finish();

    // Runs program with args (no shell), stdin from stdinFd when >= 0; answers its pid or -1.
    static pid_t spawn(const std::string& program, const std::vector<std::string>& args, int stdinFd);
    // Waits for pid; answers whether it exited with status 0.
    static bool waitSucceeded(pid_t pid);

private:
    void abandon();

    std::string program_ = "ffmpeg";
    std::string outPath_, tempDir_;
    int width_ = 0, height_ = 0;
    int pipe_ = -1;
    pid_t encoder_ = -1;
    uint64_t frames_ = 0;
};
