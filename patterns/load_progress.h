#pragma once
// How far a load has got, for a window that shows it while the reading
// thread is busy: written by the reader, read from any thread.

#include <atomic>
#include <cstdint>

namespace Tessarin {

struct LoadProgress {
    std::atomic<int64_t> bytes_read{0};
    std::atomic<int64_t> total_size{-1};  // -1 when the file does not say (a /proc file)
};

}  // namespace Tessarin
