#pragma once
// A pattern load in progress as the window sees it: which file (none for
// pasted text), for how long, and how far the reader has got. The worker opens and closes it
// around a load; the window looks at it from its own thread.

#include "load_progress.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace Tessarin {

class LoadWatch {
public:
    struct Sighting {
        QString path;  // empty for pasted text
        std::chrono::steady_clock::duration running;
        int64_t bytes_read;
        int64_t total_size;  // -1 when unknown
    };

    // A load of `path` starts; its reader reports to the progress returned.
    LoadProgress& begin(const QString& path) {
        std::lock_guard lock(mutex_);
        path_ = path;
        started_ = std::chrono::steady_clock::now();
        progress_.bytes_read = 0;
        progress_.total_size = -1;
        return progress_;
    }
    void end() {
        std::lock_guard lock(mutex_);
        path_.reset();
    }
    // The load in progress, if there is one.
    std::optional<Sighting> current() const {
        std::lock_guard lock(mutex_);
        if (!path_) return std::nullopt;
        return Sighting{*path_, std::chrono::steady_clock::now() - started_, progress_.bytes_read.load(),
                        progress_.total_size.load()};
    }

private:
    mutable std::mutex mutex_;
    std::optional<QString> path_;
    std::chrono::steady_clock::time_point started_;
    LoadProgress progress_;
};

// Ends the watch on every way out of a load.
class WatchedLoad {
public:
    WatchedLoad(LoadWatch& watch, const QString& path) : watch_(watch), progress_(watch.begin(path)) {}
    ~WatchedLoad() { watch_.end(); }
    WatchedLoad(const WatchedLoad&) = delete;
    WatchedLoad& operator=(const WatchedLoad&) = delete;
    LoadProgress& progress() { return progress_; }

private:
    LoadWatch& watch_;
    LoadProgress& progress_;
};

}  // namespace Tessarin
