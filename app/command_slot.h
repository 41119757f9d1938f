#pragma once
// The one pending command shared by the window and the worker.

#include <QString>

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
    }
    std::optional<QString> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(pending_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<QString> pending_;
};

}  // namespace Tessarin
