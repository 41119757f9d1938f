#pragma once
// The one pending command shared by the window and the worker, and the flag
// that tells a command in progress (a long load) to give way.

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

namespace Tessarin {

// A put replaces whatever is still pending; take() empties the slot in the
// same step it reads it, so no command slips in between and is lost.
class CommandSlot {
public:
    void put(QString command) {
        std::lock_guard lock(mutex_);
        pending_ = std::move(command);
        give_way_.store(true);
    }
    std::optional<QString> take() {
        std::lock_guard lock(mutex_);
        give_way_.store(closed_);
        return std::exchange(pending_, std::nullopt);
    }
    // The window is closing: whatever runs gives way, now and from now on.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        give_way_.store(true);
    }
    bool closed() {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    // Raised while a newer command waits or once the slot is closed.
    const std::atomic<bool>& give_way() const { return give_way_; }

private:
    std::mutex mutex_;
    std::optional<QString> pending_;
    bool closed_ = false;
    std::atomic<bool> give_way_{false};
};

}  // namespace Tessarin
