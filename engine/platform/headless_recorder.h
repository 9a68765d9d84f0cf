// Engine-internal: the headless mode of a desktop-only service (link opener, message box). Headless
// (by default when no display is present) the service keeps what it would have shown in a list that
// tests and the headless driver read. A host that provides the service itself installs a handler.
// Any thread.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

namespace engine {

// Whether a display is present (DISPLAY or WAYLAND_DISPLAY set).
bool hasDisplay();

template <class Record, class Handler>
class HeadlessRecorder {
public:
    void setHeadless(bool headless) {
        std::lock_guard lock(mutex_);
        headless_ = headless;
    }
    bool headless() const {
        std::lock_guard lock(mutex_);
        return headless_.value_or(!hasDisplay());
    }
    // Keeps the record and answers true when headless; answers false (keeping nothing) otherwise.
    bool recordIfHeadless(Record record) {
        std::lock_guard lock(mutex_);
        if (!headless_.value_or(!hasDisplay())) return false;
        records_.push_back(std::move(record));
        return true;
    }
    std::vector<Record> records() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }
    void setHandler(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    Handler handler() const {
        std::lock_guard lock(mutex_);
        return handler_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<bool> headless_;
    std::vector<Record> records_;
    Handler handler_;
};

}  // namespace engine
