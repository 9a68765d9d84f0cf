/*
 * Runs the downloader against a loopback HTTP server and checks both what its callbacks report and
 * what is left on disk. A test sets the callbacks, starts a task with a URL, a destination path
 * and an identifier, then pumps with drainUntil until an outcome is recorded. The tests that
 * destroy a downloader in mid-transfer drain the main-thread queue afterwards instead, to show
 * that nothing was still waiting to be delivered. Counting the entries of the temporary directory
 * catches partial or temporary files under whatever name.
 */
#include "engine/platform/downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/platform/file_service.h"
#include "tests/unit/loopback_server.h"
#include "tests/unit/test_support.h"

namespace {
using engine::Downloader;
using engine::DownloadTask;
using testing_support::drainUntil;
using testing_support::LoopbackServer;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The status starts at -1 because 0 is a real result here: watch stores it on success, and the
// error cases expect it when no HTTP status arrived.
struct Outcome {
    bool done = false;
    bool success = false;
    long status = -1;
    std::string message;
    DownloadTask task;
};

// Both lambdas hold a reference to out, so it has to stay alive for as long as a callback can
// still arrive.
void watch(Downloader& d, Outcome& out) {
    d.onFileTaskSuccess = [&out](const DownloadTask& t) { out = {true, true, 0, "", t}; };
    d.onTaskError = [&out](const DownloadTask& t, long status, const std::string& m) {
        out = {true, false, status, m, t};
    };
}

size_t entriesIn(const std::string& dir) {
    size_t n = 0;
    // Directories count as well as files, so internal/LMOAds.json adds two entries.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) ++n;
    return n;
}

TEST(Downloader, ALargeFileArrivesWholeUnderItsNameInNewDirectories) {
    LoopbackServer server;
    TempDir dir;
    Downloader downloader;
    Outcome out;
    watch(downloader, out);
    const std::string dest = dir / "internal/LMOAds.json";
    downloader.createDownloadFileTask(server.url("/big"), dest, "LMOAds.json");
    ASSERT_TRUE(drainUntil([&] { return out.done; }));
    EXPECT_TRUE(out.success) << out.message;
    EXPECT_EQ(out.task.identifier, "LMOAds.json");
    EXPECT_EQ(out.task.storagePath, dest);
    auto bytes = engine::FileService::get().readText(dest);
    ASSERT_TRUE(bytes);
    // The whole content is compared with the generated pattern, so a body that is cut short or put
    // together in the wrong order fails even if a file exists.
    EXPECT_EQ(*bytes, testing_support::patternBytes(LoopbackServer::kBigBytes));
    EXPECT_EQ(entriesIn(dir.path()), 2u);  // the directory and the file, no temporary
}

TEST(Downloader, FailedTransfersReportAnErrorAndLeaveNoFile) {
    LoopbackServer server;
    TempDir dir;
    struct Case {
        std::string url;
        long status;
        std::chrono::milliseconds totalTimeout;
    };
    const std::chrono::milliseconds roomy(30000), tight(300);
    // The expected status is 404 for the missing page, 0 for the slow answer and the refused
    // connection, and 200 for the huge body. A failure can therefore carry status 200, and only
    // the callback that ran tells success from error.
    for (const Case& c :
         {Case{server.url("/missing"), 404, roomy}, Case{server.url("/slow"), 0, tight},
          Case{testing_support::refusedUrl(), 0, roomy}, Case{server.url("/huge-chunked"), 200, roomy}}) {
        Downloader::Options options;
        options.totalTimeout = c.totalTimeout;
        // The limit is 1,048,576 bytes, and it is set for all four cases.
        options.maxBytes = 1u << 20;
        // Options are given at construction, so each case needs its own downloader. The directory
        // is shared, so a file left by one case would also show up in the count of the next.
        Downloader downloader(options);
        Outcome out;
        watch(downloader, out);
        downloader.createDownloadFileTask(c.url, dir / "unit_x_ads.png", "unit_x_ads.png");
        ASSERT_TRUE(drainUntil([&] { return out.done; })) << c.url;
        EXPECT_FALSE(out.success) << c.url;
        EXPECT_EQ(out.status, c.status) << c.url;
        EXPECT_FALSE(out.message.empty());
        EXPECT_EQ(entriesIn(dir.path()), 0u) << c.url;
    }
}

TEST(Downloader, AFailedDownloadKeepsThePreviousCopy) {
    LoopbackServer server;
    TempDir dir;
    // The old copy sits at the very path the download is aimed at, so opening or clearing the
    // destination before the transfer has succeeded would lose it.
    ASSERT_TRUE(engine::FileService::get().writeText(dir / "pic.png", "earlier copy"));
    Downloader downloader;
    Outcome out;
    watch(downloader, out);
    downloader.createDownloadFileTask(server.url("/missing"), dir / "pic.png", "pic.png");
    ASSERT_TRUE(drainUntil([&] { return out.done; }));
    EXPECT_FALSE(out.success);
    EXPECT_EQ(engine::FileService::get().readText(dir / "pic.png"), "earlier copy");
}

TEST(Downloader, DestroyingItMidTransferCancelsAndLeavesNoPartialFile) {
    LoopbackServer server;
    TempDir dir;
    bool called = false;
    // The counter is static and shared with the other tests, so only its growth means anything.
    const size_t handedBefore = engine::http::TransferThreads::handedOn();
    {
        Downloader downloader;
        downloader.onFileTaskSuccess = [&](const DownloadTask&) { called = true; };
        downloader.onTaskError = [&](const DownloadTask&, long, const std::string&) { called = true; };
        downloader.createDownloadFileTask(server.url("/trickle"), dir / "partial.bin", "partial.bin");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waiting for 204,800 bytes to be sent puts the destruction in the middle of the body. The
        // five-second deadline keeps a stalled server from hanging the test, and the assertion
        // after the loop then fails.
        while (server.trickled < 200 * 1024 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(server.trickled.load(), 200u * 1024);
    }
    EXPECT_EQ(engine::http::TransferThreads::handedOn() - handedBefore, 1u);  // not waited for
    // A callback queued before or during the destruction would run here. The flag lives outside
    // the inner block, so such a late call would still write to a live variable.
    engine::MainThreadQueue::get().drain();
    EXPECT_FALSE(called);
    EXPECT_EQ(entriesIn(dir.path()), 0u);
}

TEST(Downloader, DestroyingItWithHangingTransfersReturnsAtOnceAndDeliversNothingLater) {
    LoopbackServer server;
    TempDir dir;
    // In the middle of a body and before the answer begins.
    for (const char* route : {"/trickle", "/slow"}) {
        SCOPED_TRACE(route);
        int called = 0;
        std::vector<std::unique_ptr<Downloader>> downloaders;
        for (int i = 0; i < 8; ++i) {
            auto& d = downloaders.emplace_back(std::make_unique<Downloader>());
            d->onFileTaskSuccess = [&](const DownloadTask&) { ++called; };
            d->onTaskError = [&](const DownloadTask&, long, const std::string&) { ++called; };
            d->createDownloadFileTask(server.url(route), dir / ("file" + std::to_string(i)), "file");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // every transfer is under way
        // Read after the transfers have started and just before the destruction, so the difference
        // counts only what clear() causes.
        const size_t handedBefore = engine::http::TransferThreads::handedOn();
        downloaders.clear();
        // Every transfer's thread is handed on, none waited for.
        EXPECT_EQ(engine::http::TransferThreads::handedOn() - handedBefore, 8u);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the threads end on their own
        // The pause before this gives the threads time to end, so anything they might have queued
        // on the way out is run now and would be counted.
        engine::MainThreadQueue::get().drain();
        EXPECT_EQ(called, 0);
        EXPECT_EQ(entriesIn(dir.path()), 0u);
    }
}

}  // namespace
