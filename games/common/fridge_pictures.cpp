/*
 * Keeps pictures as numbered PNG files with a smaller copy of each, and runs the slow file work as
 * jobs. The file names are the only index: list() reads numbers back through numberOf(), and
 * keep() derives the next number and the surplus from that list, so no separate count can disagree
 * with the folder. The namespace functions work synchronously and take no lock; the FridgeWork
 * methods wrap them in jobs for runJob(), which picks the worker or the calling thread. On the
 * worker, jobs run one at a time in the order asked, which stops them from overlapping. Pixels
 * asked for come back through answerOnMainThread().
 */
#include "games/common/fridge_pictures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/render/texture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace fridge {

namespace {
// Both the width fileName() pads to and the width numberOf() demands; with another value, files
// already on disk would no longer be recognised.
constexpr int kDigits = 6;

std::string fileName(std::string_view kind, int number) {
    std::string digits = std::to_string(number);
    // The padding gives the fixed length numberOf() checks: 12 becomes "000012".
    if (digits.size() < size_t(kDigits)) digits.insert(0, size_t(kDigits) - digits.size(), '0');
    return std::string(kind) + "-" + digits + ".png";
}

// A picture read and decoded; nullopt, logged, when it is missing or damaged.
std::optional<DecodedPicture> readPicture(const std::string& path) {
    auto bytes = FileService::get().readBytes(path);
    if (!bytes) {
        log("fridge", "cannot read the picture %s", path.c_str());
        return std::nullopt;
    }
    return decodePicture(*bytes, path);  // a damaged one: decodePicture says why
}

// Makes one folder inside a folder that exists (never its parents: a data folder that is gone stays gone).
bool makeFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directory(path, ec);
    // Asks whether the folder is there rather than whether it was just created, since
    // create_directory answers false for one that already exists.
    if (fs::is_directory(path, ec)) return true;
    log("fridge", "cannot make the folder %s", path.c_str());
    return false;
}
}  // namespace

std::optional<int> numberOf(std::string_view name) {
    for (std::string_view kind : kKinds) {
        // Kind, dash, digits and ".png": for "SembaSticker" 12 + 1 + 6 + 4 = 23. Comparing the
        // length first keeps the index and the substr below in range.
        const size_t length = kind.size() + 1 + kDigits + 4;
        if (name.size() != length || !name.starts_with(kind) || name[kind.size()] != '-' || !name.ends_with(".png"))
            continue;
        std::string_view digits = name.substr(kind.size() + 1, kDigits);
        // With all six characters known to be digits, from_chars reads the whole field and its
        // largest value, 999999, fits an int, so its result needs no check.
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
        int number = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
        return number;
    }
    return {};
}

std::vector<Picture> list(const std::string& dataDir) {
    std::vector<Picture> pictures;
    const std::string folder = dataDir + kFolder;
    std::error_code ec;
    // The error_code forms do not throw: a missing folder gives an empty list, and a failure while
    // walking ends the loop with the pictures found so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto number = numberOf(name);
        if (!number || !it->is_regular_file(ec)) continue;
        pictures.push_back({*number, folder + name, dataDir + kThumbFolder + name});
    }
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        // Directory order is unspecified, so the path settles equal numbers and the order is the
        // same on each call.
        return a.number != b.number ? a.number > b.number : a.path > b.path;
    });
    return pictures;
}

std::string keep(const std::string& dataDir, std::string_view kind, std::span<const uint8_t> png) {
    if (!makeFolder(dataDir + kFolder)) return "";
    const std::vector<Picture> before = list(dataDir);
    // One number series serves both kinds: after SembaColoring-000012 comes SembaSticker-000013.
    // That is what lets the number alone tell which picture is newer.
    const int number = before.empty() ? 1 : before.front().number + 1;
    const std::string path = dataDir + kFolder + fileName(kind, number);
    // A failed write returns before the trimming below, so it costs no older picture.
    if (!FileService::get().writeBytes(path, png)) {
        log("fridge", "cannot keep the picture %s", path.c_str());
        return "";
    }
    const std::vector<Picture> after = list(dataDir);
    // The list is newest first, so everything from index kKept on is the oldest: with 61 pictures
    // only index 60 goes.
    for (size_t i = kKept; i < after.size(); ++i) remove(after[i]);
    return path;
}

// The thumbnail must go too: once the newest picture is removed its number is given out again, and
// thumbnail() would take a leftover file for the new picture's. The answer is about the picture
// alone, and one already gone counts as removed.
bool remove(const Picture& picture) {
    std::error_code ec;
    fs::remove(picture.thumbPath, ec);
    fs::remove(picture.path, ec);
    return !fs::exists(picture.path, ec);
}

DecodedPicture shrink(const DecodedPicture& picture) {
    // The tighter side decides, and the 1.0 stops enlarging. A 1024 x 768 picture gives min(0.172,
    // 0.135), so it becomes 139 x 104. The max with 1 avoids dividing by zero for an empty
    // picture.
    const double scale = std::min(
        {double(kThumbWidth) / std::max(picture.width, 1), double(kThumbHeight) / std::max(picture.height, 1), 1.0});
    if (scale >= 1.0) return picture;
    DecodedPicture out;
    out.width = std::max(1, int(std::lround(picture.width * scale)));
    out.height = std::max(1, int(std::lround(picture.height * scale)));
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        // Source rows covered by this output row. Each range starts where the last one ended, so
        // no row is skipped or counted twice: 768 rows into 104 gives 0 to 7, then 7 to 14, end
        // excluded. Columns work the same way.
        const int y0 = y * picture.height / out.height, y1 = std::max(y0 + 1, (y + 1) * picture.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * picture.width / out.width, x1 = std::max(x0 + 1, (x + 1) * picture.width / out.width);
            uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint32_t p = picture.pixels[size_t(sy) * size_t(picture.width) + size_t(sx)];
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xffu;
                }
            const uint64_t count = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            uint32_t p = 0;
            // Adding half the count rounds to nearest instead of down: a sum of 11 over 4 pixels
            // gives 3, not 2. The four bytes are averaged separately, so their channel order does
            // not matter here.
            for (int c = 0; c < 4; ++c) p |= uint32_t((sum[c] + count / 2) / count) << (8 * c);
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = p;
        }
    }
    return out;
}

std::optional<DecodedPicture> thumbnail(const Picture& picture) {
    std::error_code ec;
    // A file that cannot be read, cannot be decoded or exceeds the box falls through and is made
    // again from the picture, overwriting it.
    if (fs::exists(picture.thumbPath, ec))
        if (auto bytes = FileService::get().readBytes(picture.thumbPath))
            if (auto made = decodePicture(*bytes, picture.thumbPath);
                made && made->width <= kThumbWidth && made->height <= kThumbHeight)
                return made;
    auto decoded = readPicture(picture.path);
    if (!decoded) return std::nullopt;
    DecodedPicture small = shrink(*decoded);
    const std::string thumbs = fs::path(picture.thumbPath).parent_path().string();
    auto png = encodePng(small.pixels.data(), small.width, small.height, small.width);
    // The checks stop at the first failure, which is only logged: the caller still gets the pixels
    // just made.
    if (!png || !makeFolder(thumbs) || !FileService::get().writeBytes(picture.thumbPath, *png))
        log("fridge", "cannot write the thumbnail %s; it is made again next time", picture.thumbPath.c_str());
    return small;
}

namespace {
// One worker thread running jobs in the order they came, started with the first job; at exit it runs the
// jobs left and is joined.
class Worker {
public:
    static Worker& get() {
        static Worker worker;
        return worker;
    }
    ~Worker() {
        {
            // Setting the flag under the lock means the worker cannot miss it between testing its
            // condition and going to sleep. The lock is dropped before the join, because run()
            // needs it to end.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void add(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            // Counts jobs waiting and the one running; jobs_ alone would look empty while the last
            // job is still at work.
            ++unfinished_;
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        changed_.notify_all();
    }
    // Must not be called from inside a job on the worker: that job is itself unfinished, so the
    // wait would never end.
    void finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return unfinished_ == 0; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty()) {  // quitting, with every job done: a picture saved just before the end is kept
                releaseDecoderThread();
                return;
            }
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            // The job runs unlocked, so add() on the main thread does not wait for an encode or a
            // decode.
            lock.unlock();
            job();
            lock.lock();
            --unfinished_;
            // The worker and finish() wait on the same condition variable, so all waiters are
            // woken and each tests its own condition.
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    size_t unfinished_ = 0;
    bool quit_ = false;
    std::thread thread_;
};
// On the worker where the texture cache decodes on workers (a window); at once otherwise, so that a
// headless run, whose pictures are decoded at once too, repeats frame for frame.
void runJob(std::function<void()> job) {
    if (TextureCache::get().decodeOnWorkers())
        Worker::get().add(std::move(job));
    else
        job();
}
}  // namespace

void FridgeWork::keep(std::string dataDir, std::string kind, DecodedPicture frame) {
    // std::function needs a copyable closure; sharing the frame lets it be copied without copying
    // the pixels.
    auto shared = std::make_shared<DecodedPicture>(std::move(frame));
    runJob([dataDir = std::move(dataDir), kind = std::move(kind), shared] {
        auto png = encodePng(shared->pixels.data(), shared->width, shared->height, shared->width);
        if (!png || fridge::keep(dataDir, kind, *png).empty()) log("fridge", "the picture is not on the fridge");
    });
}

namespace {
// Runs `make` as a job and hands what it made to `done` on the main thread, while the receipt lives.
void answerOnMainThread(const FridgeWork::Receipt& receipt, std::function<std::optional<DecodedPicture>()> make,
                        std::function<void(std::optional<DecodedPicture>)> done) {
    // Only a weak reference travels with the job, so a queued job does not keep the asker's
    // receipt alive.
    runJob([alive = std::weak_ptr<int>(receipt), make = std::move(make), done = std::move(done)] {
        if (alive.expired()) return;  // nobody waits for it any more
        auto made = std::make_shared<std::optional<DecodedPicture>>(make());
        MainThreadQueue::get().post([alive, done, made] {
            // Checked again because the receipt may have gone while the picture was being made or
            // the answer was queued.
            if (alive.lock()) done(std::move(*made));
        });
    });
}
}  // namespace

void FridgeWork::remove(Picture picture) {
    runJob([picture = std::move(picture)] {
        if (!fridge::remove(picture)) log("fridge", "cannot remove the picture %s", picture.path.c_str());
    });
}

void FridgeWork::thumbnail(Picture picture, const Receipt& receipt,
                           std::function<void(std::optional<DecodedPicture>)> done) {
    answerOnMainThread(
        receipt, [picture = std::move(picture)] { return fridge::thumbnail(picture); }, std::move(done));
}

void FridgeWork::picture(Picture picture, const Receipt& receipt,
                         std::function<void(std::optional<DecodedPicture>)> done) {
    answerOnMainThread(
        receipt, [path = std::move(picture.path)] { return readPicture(path); }, std::move(done));
}

// Where jobs run at once nothing was ever queued, so this returns immediately.
void FridgeWork::finish() { Worker::get().finish(); }

}  // namespace fridge
