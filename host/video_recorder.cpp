/*
 * Records frames to a video file by way of a child process that takes ffmpeg's command line.
 * addFrame converts pixels to YUV 4:2:0 and queues them, a writer thread feeds them through a pipe
 * to the encoder, and finish runs the program again to join the encoded video with the sound and
 * renames the result into place. The calls go start, addFrame for each frame, then finish; abandon
 * tears down whatever is left at any stage. Caller and writer share the queue, the spare buffers,
 * the frame count and the ending and failure flags, under mutex_ while the writer runs.
 */
#include "host/video_recorder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"

// POSIX leaves this declaration to the program. spawn passes it on, so the child gets the same
// environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The encoded picture without sound, kept in the temporary directory until finish copies its
// stream into the target.
std::string videoPath(const std::string& dir) { return dir + "/video.mkv"; }

// A pipe may take only part of a frame at a time, so this loops until all of it is gone. An
// interrupted write is tried again; any other error, such as EPIPE after the encoder has exited,
// gives false.
bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Frames converted and not yet taken by the writer, beyond the one it is writing.
constexpr size_t kQueuedFrames = 2;

// 4:2:0 stores one chroma sample for each 2x2 block, so both sides must be even: 5 becomes 6, and
// 6 stays 6.
int evenUp(int v) { return (v + 1) & ~1; }

// BT.601 for 8-bit R'G'B' to video-range Y'CbCr in 15-bit fixed point; chroma takes the sum of a 2x2
// block (two more bits). Every result lies in 16..235 (Y) or 16..240 (Cb, Cr) without clamping.
inline uint8_t luma(uint32_t p) {
    // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the top byte is ignored. The 1 <<
    // 14 is one half, for rounding. Black gives 16, and white gives 7716627 >> 15 = 235.
    const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
    return uint8_t((8414 * r + 16519 * g + 3208 * b + (16 << 15) + (1 << 14)) >> 15);
}
// The inputs are sums of four pixels, 0 to 1020. The weights add up to 0, so any grey gives 257 <<
// 16 >> 17 = 128; that constant is 128 plus one half for rounding. A full blue block gives
// 31522592 >> 17 = 240.
inline uint8_t blue(int r, int g, int b) { return uint8_t((-4857 * r - 9535 * g + 14392 * b + (257 << 16)) >> 17); }
inline uint8_t red(int r, int g, int b) { return uint8_t((14392 * r - 12051 * g - 2341 * b + (257 << 16)) >> 17); }

// The conversion's loops, inlined into the two builds below.
__attribute__((always_inline)) inline void convertToYuv420(const uint32_t* pixels, int width, int height,
                                                           uint8_t* out) {
    // The output is the whole Y plane, then U, then V, with no gaps. A 5x3 picture is padded to
    // 6x4: 24 bytes of Y and 6 each of U and V.
    const int w = evenUp(width), h = evenUp(height), cw = w / 2;
    uint8_t* const yPlane = out;
    uint8_t* const uPlane = out + size_t(w) * size_t(h);
    uint8_t* const vPlane = uPlane + size_t(cw) * size_t(h / 2);
    const uint32_t black = 0xff000000u;
    // Stands in for the row below the picture when the height is odd, since reading on from the
    // last row would leave the caller's pixels. It stays unallocated for even heights.
    std::vector<uint32_t> blackRow(height % 2 ? size_t(width) : 0, black);
    for (int y = 0; y < h; y += 2) {
        const uint32_t* row0 = pixels + size_t(y) * size_t(width);
        const uint32_t* row1 = y + 1 < height ? row0 + width : blackRow.data();
        uint8_t* y0 = yPlane + size_t(y) * size_t(w);
        uint8_t* y1 = y0 + w;
        for (int x = 0; x < width; ++x) {
            y0[x] = luma(row0[x]);
            y1[x] = luma(row1[x]);
        }
        uint8_t* u = uPlane + size_t(y / 2) * size_t(cw);
        uint8_t* v = vPlane + size_t(y / 2) * size_t(cw);
        auto chroma = [&](int cx, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
            auto sum = [&](int shift) {
                return int(a >> shift & 255) + int(b >> shift & 255) + int(c >> shift & 255) + int(d >> shift & 255);
            };
            const int r = sum(16), g = sum(8), bl = sum(0);
            u[cx] = blue(r, g, bl);
            v[cx] = red(r, g, bl);
        };
        for (int cx = 0; cx < width / 2; ++cx)
            chroma(cx, row0[2 * cx], row0[2 * cx + 1], row1[2 * cx], row1[2 * cx + 1]);
        // An odd width gets one black column on the right, and the last chroma sample mixes the
        // edge pixels with it. With that, every byte of the three planes is written.
        if (width % 2) {
            y0[width] = y1[width] = luma(black);
            chroma(cw - 1, row0[width - 1], black, row1[width - 1], black);
        }
    }
}

// Vectorised with AVX2's eight-lane 32-bit multiplies, for processors that have them. (Chosen by a
// check at run time, not by an ifunc resolver, which runs before the sanitizers' run-time is up.)
__attribute__((target("avx2"))) void convertToYuv420Avx2(const uint32_t* pixels, int width, int height, uint8_t* out) {
    convertToYuv420(pixels, width, height, out);
}

}  // namespace

// The rows of pixels must follow each other without gaps. out needs room for the even-sided
// picture at 3/2 bytes a pixel, which addFrame provides.
void VideoRecorder::toYuv420(const uint32_t* pixels, int width, int height, uint8_t* out) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        convertToYuv420Avx2(pixels, width, height, out);
    else
        convertToYuv420(pixels, width, height, out);
}

// Starts the program, found through PATH, and returns its pid or -1. When stdinFd is not negative,
// it becomes the child's standard input; the copy made by dup2 stays open across exec even though
// the pipe's own ends are close-on-exec.
pid_t VideoRecorder::spawn(const std::string& program, const std::vector<std::string>& args, int stdinFd) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    pid_t pid = -1;
    // The error comes back as the return value, not through errno, hence strerror(rc) below.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        engine::log("Record", "cannot start %s: %s", program.c_str(), std::strerror(rc));
        return -1;
    }
    return pid;
}

// Blocks until the child ends and reaps it, so a pid may be passed here only once. A child killed
// by a signal counts as failed, just like a non-zero exit code.
bool VideoRecorder::waitSucceeded(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A std::thread destroyed while still joinable ends the program, so the writer has to be joined
// here.
VideoRecorder::~VideoRecorder() { abandon(); }

// Drops a recording that is still running. After the temporary directory is made, each failure
// goes through abandon, so nothing is left behind.
bool VideoRecorder::start(const std::string& outPath, int width, int height, int fps) {
    abandon();
    if (outPath.empty() || width <= 0 || height <= 0 || fps <= 0) {
        engine::log("Record", "nothing to record to (%dx%d at %d fps)", width, height, fps);
        return false;
    }
    std::string tmpl = (fs::temp_directory_path() / "semba-record-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        engine::log("Record", "cannot make a temporary directory: %s", std::strerror(errno));
        return false;
    }
    tempDir_ = tmpl;
    // Made absolute now, so that a change of working directory before finish does not move the
    // target.
    outPath_ = fs::absolute(outPath).string();
    if (!engine::FileService::mayReplace(outPath_)) {
        engine::log("Record", "cannot record to %s: something other than a regular file is there", outPath_.c_str());
        abandon();
        return false;
    }
    width_ = width;
    height_ = height;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {  // the encoder must not hold the writing end
        engine::log("Record", "cannot make a pipe: %s", std::strerror(errno));
        abandon();
        return false;
    }
    // A dying encoder must show up as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args = {
        "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size",
        std::to_string(evenUp(width)) + "x" + std::to_string(evenUp(height)), "-framerate", std::to_string(fps), "-i",
        "pipe:0", "-c:v", "libx264", "-preset", "veryfast",
        // The cheapest motion search: 1.8x faster here at the same
        // quality and size for flat cartoon art.
        "-x264-params", "me=dia:subme=1", "-crf", "18", "-colorspace", "smpte170m", "-color_range", "tv",
        "file:" + videoPath(tempDir_)};
    // Our copy of the reading end is closed right after this. If it stayed open, a write after the
    // encoder's death would fill the pipe and block instead of failing.
    encoder_ = spawn(program_, args, fds[0]);
    ::close(fds[0]);
    // Stored before the check on the encoder, so that abandon also closes it when the spawn
    // failed.
    pipe_ = fds[1];
    if (encoder_ < 0) {
        abandon();
        return false;
    }
    // No writer runs at this point, so these need no lock; they must be set before the thread
    // starts and looks at them.
    ending_ = failed_ = false;
    frames_ = 0;
    writer_ = std::thread([this] { writeFrames(); });
    return true;
}

// Blocks while the queue is full, which holds the caller to the encoder's pace. The conversion
// runs outside the lock so the writer can go on meanwhile. Call it from one thread at a time: the
// room found in the queue is only certain to last until the push if nobody else adds frames.
bool VideoRecorder::addFrame(const uint32_t* pixels) {
    if (pipe_ < 0) return false;
    std::vector<uint8_t> frame;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return failed_ || queue_.size() < kQueuedFrames; });
        if (failed_) {
            engine::log("Record", "the encoder stopped taking frames after %llu frames",
                        static_cast<unsigned long long>(frames_));
            // abandon locks mutex_ again through stopWriter, so holding it here would deadlock.
            lock.unlock();
            abandon();
            return false;
        }
        if (!spare_.empty()) {
            frame = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // Buffers are reused from spare_, and their old contents do not matter because the conversion
    // overwrites them fully. A 1280x720 frame takes 1382400 bytes.
    frame.resize(size_t(evenUp(width_)) * size_t(evenUp(height_)) * 3 / 2);
    toYuv420(pixels, width_, height_, frame.data());
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(frame));
    }
    changed_.notify_all();
    return true;
}

// Writes without holding the lock, as a write can block for long. It uses pipe_ unlocked as well,
// so the pipe may be closed only after this thread is joined. Once ending_ is set, it still
// empties the queue before it returns.
void VideoRecorder::writeFrames() {
    for (;;) {
        std::vector<uint8_t> frame;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return;  // ending, and everything is written
            frame = std::move(queue_.front());
            queue_.pop_front();
        }
        const bool written = writeAll(pipe_, frame.data(), frame.size());
        {
            std::lock_guard lock(mutex_);
            if (written) {
                ++frames_;
                spare_.push_back(std::move(frame));
            } else {
                // The flag and the cleared queue wake an addFrame that waits for room, which then
                // sees the failure.
                failed_ = true;
                queue_.clear();
            }
        }
        changed_.notify_all();
        if (!written) return;
    }
}

// True only when a writer was running and delivered all its frames. After the join no other thread
// touches failed_, so it is read without the lock. A second call finds nothing to join and gives
// false.
bool VideoRecorder::stopWriter() {
    if (!writer_.joinable()) return false;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    writer_.join();
    return !failed_;
}

// Sound has to be at this path before finish is called to get into the video. Empty when no
// recording is open; the file goes away with the temporary directory.
std::string VideoRecorder::soundPath() const { return tempDir_.empty() ? std::string() : tempDir_ + "/sound.wav"; }

bool VideoRecorder::finish() {
    if (pipe_ < 0 || encoder_ < 0) return false;
    // The order matters: the writer must be done before its pipe is closed, and the pipe must be
    // closed before the wait, because the encoder ends only when its input does.
    const bool delivered = stopWriter();
    ::close(pipe_);
    pipe_ = -1;
    bool encoded = waitSucceeded(encoder_);
    // The pid has been reaped and may be given to another process, so abandon must not signal it.
    encoder_ = -1;
    if (!delivered || !encoded) {
        if (!delivered)
            engine::log("Record", "the encoder stopped taking frames after %llu frames",
                        static_cast<unsigned long long>(frames_));
        engine::log("Record", "the encoder failed");
        abandon();
        return false;
    }
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-y", "-i", "file:" + videoPath(tempDir_)};
    std::error_code ec;
    const bool withSound = fs::exists(soundPath(), ec);
    if (withSound)
        args.insert(args.end(), {"-i", "file:" + soundPath(), "-map", "0:v", "-map", "1:a", "-c:a", "aac", "-b:a",
                                 "192k", "-shortest"});
    else
        engine::log("Record", "no sound track; the video is silent");
    // The picture is copied as encoded, with no second loss of quality; only the sound is encoded
    // in this run.
    args.insert(args.end(), {"-c:v", "copy"});
    const std::string ext = fs::path(outPath_).extension().string();
    if (ext == ".mp4" || ext == ".mov" || ext == ".m4v") args.insert(args.end(), {"-movflags", "+faststart"});
    // The muxer writes a temporary file beside the target (same extension, so the container is chosen
    // the same way), which is renamed into place only if a regular file (or nothing) still stands there.
    const fs::path out(outPath_);
    std::string tempName = ".";
    // For "/v/clip.mp4" this makes "/v/.clip.tmp-XXXXXX.mp4". Being in the same directory keeps
    // the rename within one file system, and the length of ".mp4" tells mkstemps where the X's
    // end.
    tempName.append(out.stem().string()).append(".tmp-XXXXXX").append(ext);
    std::string temp = (out.parent_path() / tempName).string();
    const int fd = ::mkstemps(temp.data(), static_cast<int>(ext.size()));
    bool ok = fd >= 0;
    if (ok) {
        ::fchmod(fd, 0644);  // mkstemps makes the file private; a recording is an ordinary file
        ::close(fd);
        args.push_back("file:" + temp);
        pid_t muxer = spawn(program_, args, -1);
        // The rename comes last, so a failed muxer leaves an existing target untouched. mayReplace
        // is asked again because the target may have changed since start.
        ok = muxer >= 0 && waitSucceeded(muxer) && engine::FileService::mayReplace(outPath_) &&
             ::rename(temp.c_str(), outPath_.c_str()) == 0;
        if (!ok) ::unlink(temp.c_str());
    }
    if (!ok) engine::log("Record", "cannot write %s", outPath_.c_str());
    abandon();
    return ok;
}

void VideoRecorder::abandon() {
    // The encoder goes first, so that a write the writer is blocked in fails and the writer ends.
    if (encoder_ > 0) ::kill(encoder_, SIGTERM);
    (void)stopWriter();
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    // Waited for even though its result is of no use, or the child would remain as a zombie.
    if (encoder_ > 0) (void)waitSucceeded(encoder_);
    encoder_ = -1;
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
        tempDir_.clear();
    }
}
