// The cross-promotion client: the list of the maker's other apps ("units") that this app may promote,
// their pictures, and the view and click reports.
//
// initWithPackageName (at launch) builds the list address from the cross-promotion server of
// AppSettings, starts the retry timer and downloads the list to "internal/LMOAds.json" in the writable
// directory. Each unit of the list ({"ads": [{"id_unit", "name_unit", "url_image"}, ...]}) is kept in
// list order and its picture is downloaded to "internal/unit_<name>_ads.png". Pictures of an earlier
// run are usable at once; unit ids are known only once this run's list has been parsed (id 0 before).
//
// Transfers run in 25 slots, each with its own engine downloader (worker threads, results on the main
// thread): a new transfer takes the lowest free slot, or slot 0 when all are busy, dropping the
// transfer that ran there (its downloader is destroyed without waiting for its thread, so the main
// loop never waits for a transfer). A failed list download is retried by the retry timer: a thread that every
// 25 s posts retryDownload to the main thread, where it downloads the list again if the last attempt
// failed. Everything else runs on the main thread.
//
// Outside input is held to safe limits: a unit name becomes part of a file name only when it is 1 to
// 64 letters, digits, '-' or '_' (other units are skipped with a log line), so no name reaches outside
// "internal/"; the list and each picture have a byte cap and time-outs (Limits); the list's nesting is
// bounded before it is parsed, and the parser is iterative; a picture is only decoded when its header
// states a PNG or JPEG of at most kMaxPictureSide pixels a side. Downloads are written under a
// temporary name and renamed when complete, and redirects are followed only to http and https
// (engine/platform/downloader.h). shutdown() stops the retry thread within a second.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ref.h"
#include "engine/platform/downloader.h"
#include "promo/ad_list.h"

namespace engine {
class Sprite;
}

class LumoCrossAds {
public:
    using AdUnit = ::AdUnit;
    struct Limits {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds listTimeout{20000};
        std::chrono::milliseconds pictureTimeout{30000};
        size_t listBytes = 2u << 20;
        size_t pictureBytes = 4u << 20;
        int retryIntervalMs = 25000;
        size_t cacheFiles = 16;
        uintmax_t cacheBytes = 16u << 20;
    };
    static constexpr int kSlots = 25;
    // The exit dialog shows one unit per language ("exit_ads_id", "exit_ads_en"); 16 leaves room for
    // more languages and campaigns, while a long list cannot start more transfers than there are
    // slots, nor fill the disk.
    static constexpr size_t kMaxUnits = 16;
    static constexpr int kMaxNameLength = kMaxUnitNameLength;
    static constexpr int kMaxPictureSide = 2048;
    static constexpr const char* kListTask = "LMOAds.json";

    static std::string _packageName;
    static std::string _platform;
    static std::string _requestURL;
    static std::string _jsonData;
    static std::vector<AdUnit> adsVector;
    static std::array<std::unique_ptr<engine::Downloader>, kSlots> _downloader;
    static std::array<bool, kSlots> _isDownloading;
    static bool _isFailedDownload;

    static void initWithPackageName(const std::string& package);
    static void downloadAds();
    static void downloadImage(const std::string& name, const std::string& url);
    static int getAdIdByName(const std::string& name);
    static bool isLoaded(const std::string& name);
    static engine::RefPtr<engine::Sprite> getSprite(const std::string& name);
    static void registerImpression(const std::string& name);
    static void open(const std::string& name);
    static void retryDownload();
    static int getIdleDownloader();
    static void parseAds();

    // Whether a unit name may become part of a file name (promo/ad_list.h).
    static bool isSafeName(std::string_view name);
    // "<writable>internal/unit_<name>_ads.png"; "" for a name that is not safe.
    static std::string picturePath(const std::string& name);
    static std::string listPath();

    // Stops the retry thread (it ends within a second), drops every transfer and forgets the list;
    // the statics are back at their start values. Called at exit and between tests.
    static void shutdown();
    static void setLimits(const Limits& limits);
    static const Limits& limits();

private:
    static int startTransfer(const std::string& url, const std::string& path, const std::string& task, bool isList);
};
