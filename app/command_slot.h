#pragma once
// The one pending command shared by the window and the worker, and the flag
// that tells a command in progress (a long load) to give way.

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

namespace Tessarin {

// What the worker is asked to do. Set gives a command string: "<random>",
// "<clear>" or the full path of a pattern file. A file dropped on the window
// (or copied and pasted), pasted text and dropped text come with their own
// kind.
struct Command {
    enum class Kind { Named, DroppedFile, Text, DroppedText };
    Kind kind = Kind::Named;
    QString value;
    // Text given as HTML only, as some pages copy a pattern: the worker reads
    // the text it shows (working that out takes long for large HTML, so not
    // on the window's thread).
    bool html = false;
};

// A put replaces whatever is still pending; take() empties the slot in the
// same step it reads it, so no command slips in between and is lost.
class CommandSlot {
public:
    void put(Command command) {
        std::lock_guard lock(mutex_);
        pending_ = std::move(command);
        give_way_.store(true);
    }
    // Drops what is pending and makes whatever runs give way, so that the
    // text of a paste about to be replaced is freed before the next is read.
    void withdraw() {
        std::optional<Command> dropped;
        std::lock_guard lock(mutex_);
        dropped = std::exchange(pending_, std::nullopt);
        give_way_.store(true);
    }
    std::optional<Command> take() {
        std::lock_guard lock(mutex_);
        give_way_.store(closed_);
        return std::exchange(pending_, std::nullopt);
    }
    bool pending() const {
        std::lock_guard lock(mutex_);
        return pending_.has_value();
    }
    // The window is closing: whatever runs gives way, now and from now on.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        give_way_.store(true);
    }
    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    // Raised while a newer command waits or once the slot is closed.
    const std::atomic<bool>& give_way() const { return give_way_; }

private:
    mutable std::mutex mutex_;
    std::optional<Command> pending_;
    bool closed_ = false;
    std::atomic<bool> give_way_{false};
};

}  // namespace Tessarin
