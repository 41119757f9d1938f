#pragma once
// What a load is told and tells while it runs: a flag that asks it to stop
// (raised from another thread, by a newer command) and a LoadProgress for
// a window that shows how far it has got. Both are optional: a default
// LoadContext is a load that runs to its end, watched by nobody.

#include "load_progress.h"

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace Tessarin {

// Thrown by a load whose stop flag was raised while the file was being
// read; the grid then holds part of the pattern and must not be shown.
class LoadAbandoned : public std::runtime_error {
public:
    LoadAbandoned() : std::runtime_error("pattern load abandoned") {}
};

struct LoadContext {
    const std::atomic<bool>* stop = nullptr;
    LoadProgress* progress = nullptr;

    // Throws LoadAbandoned once the stop flag is raised.
    void checkStop() const {
        if (stop && stop->load(std::memory_order_relaxed))
            throw LoadAbandoned();
    }
    // The bytes the load will read, -1 when the file does not say.
    void tellSize(int64_t bytes) const {
        if (progress)
            progress->total_size.store(bytes);
    }
    void tellRead(int64_t bytes) const {
        if (progress)
            progress->bytes_read.store(bytes, std::memory_order_relaxed);
    }
};

}  // namespace Tessarin
