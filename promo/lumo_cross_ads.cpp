/*
 * Keeps the promoted units and their pictures on disk and answers whether a unit can be shown,
 * drawn, reported or opened. The list download's success callback reads the saved file into
 * _jsonData; parseAds turns that into entries of adsVector and asks for their pictures. Both kinds
 * of transfer pass through startTransfer, which pairs _downloader[k] with _isDownloading[k]. A
 * failed list only raises _isFailedDownload, which a later retryDownload picks up. These statics
 * have no lock, so the timer's thread never touches them and only posts work to the main thread.
 */
#include "promo/lumo_cross_ads.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/global_var.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/web_client.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "services/app_settings.h"

using engine::FileService;

std::string LumoCrossAds::_packageName;
std::string LumoCrossAds::_platform;
std::string LumoCrossAds::_requestURL;
std::string LumoCrossAds::_jsonData;
std::vector<LumoCrossAds::AdUnit> LumoCrossAds::adsVector;
std::array<std::unique_ptr<engine::Downloader>, LumoCrossAds::kSlots> LumoCrossAds::_downloader;
std::array<bool, LumoCrossAds::kSlots> LumoCrossAds::_isDownloading{};
bool LumoCrossAds::_isFailedDownload = false;

namespace {
constexpr const char* kTag = "LumoCrossAds";

LumoCrossAds::Limits gLimits;
// Bumped by shutdown, so that a retry posted by an earlier timer does nothing.
int gGeneration = 0;

// The retry timer: posts retryDownload to the main thread at once and then after every interval, until
// stopped.
class RetryTimer {
public:
    // Stops first because assigning to a std::thread that is still joinable ends the process. That
    // call must come before the lock, since stop takes the same mutex.
    void start(int intervalMs) {
        stop();
        std::lock_guard lock(mutex_);
        stopping_ = false;
        // Read here on the caller's thread and copied into each post, so the timer's thread never
        // reads the plain int. If shutdown raises it from 0 to 1, a post still queued with 0 no
        // longer matches and does nothing.
        const int generation = gGeneration;
        thread_ = std::thread([this, intervalMs, generation] {
            // The mutex is released only inside wait_for, so stop cannot set stopping_ between the
            // loop's test and the wait and have its wake-up lost.
            std::unique_lock held(mutex_);
            while (!stopping_) {
                engine::MainThreadQueue::get().post([generation] {
                    if (generation == gGeneration) LumoCrossAds::retryDownload();
                });
                cv_.wait_for(held, std::chrono::milliseconds(intervalMs), [this] { return stopping_; });
            }
        });
    }
    // The lock is released before the join, because the thread needs the mutex to come back from
    // its wait. The joinable test makes a call before the first start, or a second call, harmless.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            cv_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
    }
    ~RetryTimer() { stop(); }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::thread thread_;
};

RetryTimer& retryTimer() {
    engine::MainThreadQueue::get();  // made first, so it outlives the timer's thread at exit
    static RetryTimer timer;
    return timer;
}

// Destroys a replaced downloader at the start of the next frame, outside the callback that may be
// running on it; destroying it drops its transfer and its undelivered results and returns at once
// (its thread ends on its own).
void retire(std::unique_ptr<engine::Downloader> old) {
    if (!old) return;
    // A lambda that owns a unique_ptr cannot be copied; the shared_ptr makes it copyable. The
    // posted body is empty: letting go of the capture is what destroys the downloader.
    std::shared_ptr<engine::Downloader> held(std::move(old));
    engine::MainThreadQueue::get().post([held] {});
}

// The view-report or click address of a unit: "/cross/v2/<kind>/<id>/<package>/android".
std::string unitAddress(const char* kind, int id) {
    return AppSettings::get().crossPromoServerUrl + "/cross/v2/" + kind + "/" + std::to_string(id) + "/" +
           engine::WebClient::percentEncode(LumoCrossAds::_packageName) + "/android";
}

std::string unitFileName(const std::string& name) {
    // The fixed text takes 13 characters, so a name of 64 needs 78 bytes with the terminator,
    // within the 80 here.
    char buffer[LumoCrossAds::kMaxNameLength + 16];
    std::snprintf(buffer, sizeof buffer, "unit_%s_ads.png", name.c_str());
    return buffer;
}

// Removes the oldest unit pictures in "internal/" until at most cacheFiles of them, of at most
// cacheBytes together, are left. Only names made by unitFileName count; other files stay.
void trimPictureCache() {
    namespace fs = std::filesystem;
    struct Picture {
        fs::path path;
        fs::file_time_type written;
        uintmax_t bytes;
    };
    std::vector<Picture> pictures;
    std::error_code ec;
    const fs::path dir = FileService::get().writablePath() + "internal";
    // A missing folder sets ec and ends the loop with nothing collected. The error_code forms
    // report failures here instead of throwing.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "unit_" and "_ads.png" are 5 and 8 characters, so more than 13 means a name stands
        // between them. Without the length test "unit_ads.png" would match, its underscore
        // counting for both ends.
        if (name.size() <= 13 || !name.starts_with("unit_") || !name.ends_with("_ads.png")) continue;
        std::error_code statError;
        if (!it->is_regular_file(statError)) continue;
        Picture p{it->path(), it->last_write_time(statError), it->file_size(statError)};
        if (!statError) pictures.push_back(std::move(p));
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return a.written > b.written; });
    size_t kept = 0;
    uintmax_t bytes = 0;
    for (const Picture& p : pictures) {
        // Newest first, each picture is kept if it still fits. With a 16 MiB limit and sizes 4, 4,
        // 4, 3, 2 and 1 MiB, the first four make 15, the 2 would make 17 and is removed, and the 1
        // still fits.
        if (kept < gLimits.cacheFiles && bytes + p.bytes <= gLimits.cacheBytes) {
            ++kept;
            bytes += p.bytes;
        } else if (FileService::get().removeFile(p.path.string())) {
            engine::log(kTag, "%s removed: older pictures fill the cache", p.path.c_str());
        }
    }
}
}  // namespace

// Options are copied when a transfer starts, so running transfers keep their old limits. The retry
// interval is read only by initWithPackageName.
void LumoCrossAds::setLimits(const Limits& limits) { gLimits = limits; }
const LumoCrossAds::Limits& LumoCrossAds::limits() { return gLimits; }

bool LumoCrossAds::isSafeName(std::string_view name) { return isSafeUnitName(name); }

std::string LumoCrossAds::picturePath(const std::string& name) {
    if (!isSafeName(name)) return "";
    return FileService::get().writablePath() + "internal/" + unitFileName(name);
}

std::string LumoCrossAds::listPath() { return FileService::get().writablePath() + "internal/" + kListTask; }

// The package name must be set before the address that contains it. Old pictures are trimmed
// before the list is requested, so the cache is within its limits when new ones arrive.
void LumoCrossAds::initWithPackageName(const std::string& package) {
    shutdown();  // a second start of the app in one process begins afresh
    _packageName = package;
    _platform = "android";
    _requestURL = AppSettings::get().crossPromoServerUrl + "/cross/v2/ads_request/" +
                  engine::WebClient::percentEncode(_packageName) + "/" + _platform;
    retryTimer().start(gLimits.retryIntervalMs);
    // Registered after the main-thread queue exists, so it runs before the queue is destroyed at exit.
    static const bool atExit = std::atexit([] { shutdown(); }) == 0;
    (void)atExit;
    trimPictureCache();
    downloadAds();
}

// The result 0 can mean a free slot or that all are busy, so the caller must be ready to replace a
// downloader that is still working.
int LumoCrossAds::getIdleDownloader() {
    for (int k = 0; k < kSlots; ++k)
        if (!_isDownloading[k]) return k;
    return 0;
}

int LumoCrossAds::startTransfer(const std::string& url, const std::string& path, const std::string& task, bool isList) {
    const int k = getIdleDownloader();
    engine::Downloader::Options options;
    options.connectTimeout = gLimits.connectTimeout;
    options.totalTimeout = isList ? gLimits.listTimeout : gLimits.pictureTimeout;
    options.maxBytes = isList ? gLimits.listBytes : gLimits.pictureBytes;
    // The replaced downloader may be the one whose callback is running now: a list that arrives in
    // slot 0 frees that slot, and parseAds then starts the first picture in it. Hence it is
    // retired, not destroyed on the spot.
    retire(std::move(_downloader[k]));
    _downloader[k] = std::make_unique<engine::Downloader>(options);
    engine::Downloader& d = *_downloader[k];
    if (isList) {
        d.onFileTaskSuccess = [k](const engine::DownloadTask&) {
            _isDownloading[k] = false;
            _jsonData = FileService::get().readText(listPath()).value_or("");
            parseAds();
        };
        // Only a failed list raises the retry flag; the timer does not ask again for a picture
        // that failed.
        d.onTaskError = [k](const engine::DownloadTask&, long, const std::string&) {
            _isDownloading[k] = false;
            _isFailedDownload = true;
        };
    } else {
        d.onFileTaskSuccess = [k](const engine::DownloadTask&) {
            _isDownloading[k] = false;
            trimPictureCache();
        };
        d.onTaskError = [k](const engine::DownloadTask&, long, const std::string&) { _isDownloading[k] = false; };
    }
    // The callbacks are in place before the task exists. Marking the slot busy afterwards relies
    // on results arriving later on the main thread, not inside this call.
    d.createDownloadFileTask(url, path, task);
    _isDownloading[k] = true;
    return k;
}

void LumoCrossAds::downloadAds() { startTransfer(_requestURL, listPath(), kListTask, true); }

void LumoCrossAds::downloadImage(const std::string& name, const std::string& url) {
    std::string path = picturePath(name);
    if (path.empty()) return;
    startTransfer(url, path, unitFileName(name), false);
}

void LumoCrossAds::parseAds() {
    std::vector<AdUnit> units = parseAdList(_jsonData);
    // The min keeps the unsigned subtraction from wrapping. With 10 units already held, room is 6,
    // and of 9 listed units the first 6 are added.
    const size_t room = kMaxUnits - std::min(adsVector.size(), kMaxUnits);
    if (units.size() > room) {
        engine::log(kTag, "%zu units listed; only the first %zu are kept", units.size(), room);
        units.resize(room);
    }
    for (AdUnit& ad : units) {
        // The download is started before the move, which may leave the unit's strings empty.
        if (ad.hasImage) downloadImage(ad.nameUnit, ad.urlImage);
        adsVector.push_back(std::move(ad));
    }
}

// When a name occurs twice the later entry wins: ids 3 and 8 under one name give 8.
int LumoCrossAds::getAdIdByName(const std::string& name) {
    int id = 0;
    for (const AdUnit& ad : adsVector)
        if (ad.nameUnit == name) id = ad.idUnit;
    return id;
}

engine::RefPtr<engine::Sprite> LumoCrossAds::getSprite(const std::string& name) {
    std::string path = picturePath(name);
    if (path.empty()) return nullptr;
    auto& files = FileService::get();
    if (!files.exists(path)) return nullptr;
    // A download may have replaced the file under the same path, so a texture cached from the
    // older file is dropped.
    engine::TextureCache::get().remove(path);
    auto bytes = files.readBytes(path);
    if (!bytes) return nullptr;
    // The size is checked from the header so that an oversized picture is refused before its
    // pixels are decoded.
    auto size = engine::readPictureHeaderSize(*bytes);
    if (!size || size->width <= 0 || size->height <= 0 || size->width > kMaxPictureSide ||
        size->height > kMaxPictureSide) {
        engine::log(kTag, "%s is not a PNG or JPEG of at most %d pixels a side", path.c_str(), kMaxPictureSide);
        return nullptr;
    }
    auto picture = engine::decodePicture(*bytes, path);
    if (!picture) return nullptr;
    auto sprite =
        engine::Sprite::create(engine::Texture::create(picture->width, picture->height, std::move(picture->pixels)));
    if (sprite) sprite->setPictureName(path);
    return sprite;
}

// This reads and decodes the whole picture and discards the sprite, so it costs far more than a
// flag test.
bool LumoCrossAds::isLoaded(const std::string& name) {
    // Only a picture that was there and could not be shown is removed: one that a download puts in
    // place while this runs is never taken for a broken one.
    std::string path = picturePath(name);
    if (path.empty() || !FileService::get().exists(path)) return false;
    if (getSprite(name)) return true;
    if (FileService::get().removeFile(path)) engine::log(kTag, "%s could not be shown; removed", path.c_str());
    return false;
}

void LumoCrossAds::registerImpression(const std::string& name) {
    engine::WebClient::shared().get(unitAddress("ads_view", getAdIdByName(name)));
}

void LumoCrossAds::open(const std::string& name) {
    GlobalVar::jniShowUrl(unitAddress("ads_click", getAdIdByName(name)));
}

void LumoCrossAds::retryDownload() {
    if (!_isFailedDownload) return;
    // Cleared before the new attempt, so that its own failure can raise it again and no second
    // attempt starts while one is under way.
    _isFailedDownload = false;
    downloadAds();
}

// Joining the thread cannot recall retries already queued; the raised generation cancels those.
// Downloaders are destroyed directly here, so this must not be called from one of their callbacks.
// Limits given to setLimits stay in force.
void LumoCrossAds::shutdown() {
    ++gGeneration;
    retryTimer().stop();
    for (auto& d : _downloader) d.reset();
    _isDownloading.fill(false);
    _isFailedDownload = false;
    adsVector.clear();
    _jsonData.clear();
    _requestURL.clear();
    _packageName.clear();
    _platform.clear();
}
