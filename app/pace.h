#pragma once
// The paces a user can watch the world at, and the clock that keeps one:
// how many generations are due by a given moment since the pace was chosen.

#include "worker_clock.h"

#include <QString>

#include <array>
#include <cstdint>

namespace Tessarin {

// Generations a second; FULL_PACE is "as fast as it goes", the loop of
// 13-generation calls to each frame's deadline and the pace at start.
inline constexpr int FULL_PACE = 0;
inline constexpr std::array<int, 14> PACE_LADDER{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, FULL_PACE};
// At or below this pace each generation gets a frame of its own.
inline constexpr int FRAMES_A_SECOND = 30;

// One rung down or up the ladder, staying at its ends.
int slower_pace(int pace);
int faster_pace(int pace);
// "1 generation a second", "10 generations a second", "As fast as it goes".
QString pace_name(int pace);

// Keeps a chosen pace against the worker's clock. Counting from the moment
// it restarts, generation k is due at k / pace seconds; what is due is
// always reckoned from that moment, so slow or late frames never make the
// pace drift.
class PaceKeeper {
public:
    static constexpr Ticks SECOND{10'000'000};

    void restart(int pace, Ticks now);
    int pace() const { return pace_; }
    // Generations due by `now` and not yet made. More than half a second's
    // worth is forgiven down to one frame's: a machine that cannot keep the
    // pace still shows a frame at least every half second.
    int64_t owed(Ticks now);
    void advanced(int64_t generations);
    // When the next generation falls due.
    Ticks next_due() const;
    // When the next frame should be made, asked at `now`: at 30 a second or
    // slower when the next generation falls due, a frame period ahead at
    // most (so that Stop is seen as soon as at full pace); faster, a frame
    // period after the last frame, or at once if that has passed.
    Ticks next_frame(Ticks now) const;
    void framed(Ticks at) { last_frame_ = at; }

private:
    int pace_ = 1;
    Ticks origin_{};
    Ticks last_frame_{};
    int64_t done_ = 0;  // generations made since origin_
};

}  // namespace Tessarin
