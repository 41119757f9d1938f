#pragma once
// The worker's sense of time, behind an interface so that tests can drive
// the frame pacing with a clock they control instead of sleeping.

#include <chrono>
#include <cstdint>
#include <thread>

namespace Tessarin {

// Ticks of 100 ns, the unit the frame period is given in.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

inline constexpr Ticks FRAME_PERIOD{333333};  // 30 frames a second
inline constexpr std::chrono::milliseconds IDLE_SLEEP{100};

class WorkerClock {
public:
    virtual ~WorkerClock() = default;
    virtual Ticks now() = 0;
    virtual void sleep(std::chrono::milliseconds span) = 0;
};

class SteadyClock final : public WorkerClock {
public:
    Ticks now() override {
        return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch());
    }
    void sleep(std::chrono::milliseconds span) override { std::this_thread::sleep_for(span); }
};

}  // namespace Tessarin
