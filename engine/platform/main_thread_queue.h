// The main-thread queue: other threads post work here; the director runs it at the start of each frame.
//
// post() may be called from any thread. drain() runs on the main thread only; work posted while it
// runs waits for the next frame, so a task that posts itself again cannot stall a frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& get();

    void post(std::function<void()> task);
    // Runs every task posted before the call; answers how many ran.
    size_t drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
