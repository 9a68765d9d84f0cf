/*
 * Records by piping raw frames into one child process and then running a second that adds sound
 * and writes the target. start() makes the temporary directory, the pipe and the encoder;
 * addFrame() feeds the pipe; finish() closes it, waits and muxes. The members pipe_, encoder_ and
 * tempDir_ hold the state of a running recording, and abandon() resets all three. Failed starts
 * and writes, the end of finish() and the destructor go through it.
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

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string videoPath(const std::string& dir) { return dir + "/video.mkv"; }

// A pipe may take only part of a buffer, so the loop goes on from where the last write stopped: if
// 60 of 100 bytes are taken, the next write offers the remaining 40. An interrupted write is
// simply tried again.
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

}  // namespace

// The argv entries point into program and args, so both must stay unchanged until posix_spawnp
// returns. The list has to end with a null pointer.
pid_t VideoRecorder::spawn(const std::string& program, const std::vector<std::string>& args, int stdinFd) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 loses the close-on-exec flag, so the child keeps it as its standard
    // input while the original descriptor closes.
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so rc is what goes to strerror, not errno.
    if (rc != 0) {
        engine::log("Record", "cannot start %s: %s", program.c_str(), std::strerror(rc));
        return -1;
    }
    return pid;
}

// A signal that interrupts the wait only restarts it. A child killed by a signal counts as failed,
// because WIFEXITED is false for it.
bool VideoRecorder::waitSucceeded(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

VideoRecorder::~VideoRecorder() { abandon(); }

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
    // Made absolute now, so that a later change of working directory cannot move the target.
    outPath_ = fs::absolute(outPath).string();
    // Tested before any frame is encoded, so a hopeless target fails early. finish() tests again,
    // since the target may change during the recording.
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
    // Options before -i describe the raw input, which carries no header of its own; those after it
    // shape the output. The pad filter rounds odd sizes up, as yuv420p needs even ones: 641x361
    // becomes 642x362.
    const std::vector<std::string> args = {"-hide_banner",
                                           "-loglevel",
                                           "error",
                                           "-y",
                                           "-f",
                                           "rawvideo",
                                           "-pix_fmt",
                                           "bgra",
                                           "-video_size",
                                           std::to_string(width) + "x" + std::to_string(height),
                                           "-framerate",
                                           std::to_string(fps),
                                           "-i",
                                           "pipe:0",
                                           "-vf",
                                           "pad=ceil(iw/2)*2:ceil(ih/2)*2",
                                           "-c:v",
                                           "libx264",
                                           "-preset",
                                           "veryfast",
                                           "-crf",
                                           "18",
                                           "-pix_fmt",
                                           "yuv420p",
                                           "file:" + videoPath(tempDir_)};
    // The parent gives up its reading end right after this. While it held one, writes to a dead
    // encoder would block on a full pipe instead of failing.
    encoder_ = spawn(program_, args, fds[0]);
    ::close(fds[0]);
    pipe_ = fds[1];
    if (encoder_ < 0) {
        abandon();
        return false;
    }
    return true;
}

bool VideoRecorder::addFrame(const uint32_t* pixels) {
    if (pipe_ < 0) return false;
    // Frames are sent back to back without separators, so each must have exactly this size:
    // 640x480 gives 1,228,800 bytes.
    if (!writeAll(pipe_, pixels, size_t(width_) * size_t(height_) * sizeof(uint32_t))) {
        engine::log("Record", "the encoder stopped taking frames after %llu frames",
                    static_cast<unsigned long long>(frames_));
        abandon();
        return false;
    }
    ++frames_;
    return true;
}

// Empty when no recording is under way, which includes the time after finish(), so ask for it
// between the two calls.
std::string VideoRecorder::soundPath() const { return tempDir_.empty() ? std::string() : tempDir_ + "/sound.wav"; }

bool VideoRecorder::finish() {
    // Closing the pipe is how the encoder learns that the frames are over. It has to come before
    // the wait, or both sides would wait for each other.
    if (pipe_ < 0 || encoder_ < 0) return false;
    ::close(pipe_);
    pipe_ = -1;
    bool encoded = waitSucceeded(encoder_);
    // The process has been reaped, so its pid is forgotten before abandon() could send a signal to
    // it.
    encoder_ = -1;
    if (!encoded) {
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
    // The picture was already compressed in the first pass, so it is copied and not encoded again.
    args.insert(args.end(), {"-c:v", "copy"});
    const std::string ext = fs::path(outPath_).extension().string();
    if (ext == ".mp4" || ext == ".mov" || ext == ".m4v") args.insert(args.end(), {"-movflags", "+faststart"});
    // The muxer writes a temporary file beside the target (same extension, so the container is chosen
    // the same way), which is renamed into place only if a regular file (or nothing) still stands there.
    const fs::path out(outPath_);
    // For /a/clip.mp4 the template is /a/.clip.tmp-XXXXXX.mp4, and mkstemps is told to leave the
    // last 4 characters alone. Staying in the target's directory keeps the rename within one file
    // system, where it replaces the target in one step.
    std::string tempName = ".";
    tempName.append(out.stem().string()).append(".tmp-XXXXXX").append(ext);
    std::string temp = (out.parent_path() / tempName).string();
    const int fd = ::mkstemps(temp.data(), static_cast<int>(ext.size()));
    bool ok = fd >= 0;
    if (ok) {
        ::fchmod(fd, 0644);  // mkstemps makes the file private; a recording is an ordinary file
        ::close(fd);
        args.push_back("file:" + temp);
        pid_t muxer = spawn(program_, args, -1);
        // The order matters: the rename happens only after the muxer has succeeded and the target
        // has passed its second test.
        ok = muxer >= 0 && waitSucceeded(muxer) && engine::FileService::mayReplace(outPath_) &&
             ::rename(temp.c_str(), outPath_.c_str()) == 0;
        if (!ok) ::unlink(temp.c_str());
    }
    if (!ok) engine::log("Record", "cannot write %s", outPath_.c_str());
    abandon();
    return ok;
}

// Can be called in any state and more than once. The encoder is stopped and reaped before the
// directory is removed, so it cannot write there meanwhile.
void VideoRecorder::abandon() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (encoder_ > 0) {
        ::kill(encoder_, SIGTERM);
        (void)waitSucceeded(encoder_);
    }
    encoder_ = -1;
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
        tempDir_.clear();
    }
}
