// The transfer workers' owner (behind every web client and downloader): destroying it waits for no
// worker. A worker that the test holds, deaf to the cancel until it is released, shows it without a
// clock: the owner's destruction has returned while the worker is still held.
#include "engine/platform/http_transfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "tests/unit/test_support.h"

using engine::http::TransferThreads;
using testing_support::drainUntil;

namespace {

TEST(TransferThreads, DestroyingTheOwnerHandsItsRunningWorkerOnAndReturnsWhileTheWorkerIsHeld) {
    struct Hold {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
        std::atomic<bool> finished{false};
        std::atomic<bool> sawCancel{false};
        std::atomic<bool> delivered{false};
    };
    auto hold = std::make_shared<Hold>();
    const size_t handedBefore = TransferThreads::handedOn();
    {
        TransferThreads threads;
        threads.start([hold](const TransferThreads::Link& link) {
            std::unique_lock lock(hold->mutex);
            // The time limit only keeps an owner that waits for its workers from hanging the test.
            hold->released.wait_for(lock, std::chrono::seconds(10), [&] { return hold->open; });
            hold->sawCancel = link.cancelled().load();
            link.postToMain([hold] { hold->delivered = true; });
            hold->finished = true;
        });
    }
    EXPECT_FALSE(hold->finished) << "destroying the owner waited for its worker";
    EXPECT_EQ(TransferThreads::handedOn() - handedBefore, 1u);

    {
        std::lock_guard lock(hold->mutex);
        hold->open = true;
    }
    hold->released.notify_all();
    ASSERT_TRUE(drainUntil([&] { return hold->finished.load(); }));
    engine::MainThreadQueue::get().drain();
    EXPECT_TRUE(hold->sawCancel);
    EXPECT_FALSE(hold->delivered);  // what a worker posts once its owner is gone is dropped
}

}  // namespace
