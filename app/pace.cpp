#include "pace.h"

#include <QLocale>

#include <algorithm>

namespace Tessarin {
namespace {

// The ladder's index of `pace`; a pace not on it counts as the full one.
size_t rung_of(int pace) {
    const auto it = std::find(PACE_LADDER.begin(), PACE_LADDER.end(), pace);
    return it == PACE_LADDER.end() ? PACE_LADDER.size() - 1 : size_t(it - PACE_LADDER.begin());
}

}  // namespace

int slower_pace(int pace) { return PACE_LADDER[std::max<size_t>(rung_of(pace), 1) - 1]; }

int faster_pace(int pace) { return PACE_LADDER[std::min(rung_of(pace) + 1, PACE_LADDER.size() - 1)]; }

QString pace_name(int pace) {
    if (pace == FULL_PACE) return QStringLiteral("As fast as it goes");
    if (pace == 1) return QStringLiteral("1 generation a second");
    return QStringLiteral("%1 generations a second").arg(QLocale().toString(pace));
}

void PaceKeeper::restart(int pace, Ticks now) {
    pace_ = std::max(pace, 1);
    origin_ = now;
    last_frame_ = now;
    done_ = 0;
}

int64_t PaceKeeper::owed(Ticks now) {
    if (now < origin_) return 0;
    // Counted from an origin moved on by whole seconds, so that the product
    // below stays small however long the pace runs.
    const int64_t whole_seconds = (now - origin_) / SECOND;
    if (whole_seconds > 0 && done_ >= whole_seconds * pace_) {
        origin_ += whole_seconds * SECOND;
        done_ -= whole_seconds * pace_;
    }
    const int64_t due = (now - origin_).count() * pace_ / SECOND.count();
    const int64_t one_frame = (pace_ + FRAMES_A_SECOND - 1) / FRAMES_A_SECOND;
    if (due - done_ > std::max<int64_t>(pace_ / 2, one_frame)) done_ = due - one_frame;
    return std::max<int64_t>(due - done_, 0);
}

void PaceKeeper::advanced(int64_t generations) { done_ += generations; }

Ticks PaceKeeper::next_due() const {
    // The first tick at which (done_ + 1) generations are due: the ceiling
    // of (done_ + 1) seconds / pace.
    const int64_t ticks = ((done_ + 1) * SECOND.count() + pace_ - 1) / pace_;
    return origin_ + Ticks(ticks);
}

Ticks PaceKeeper::next_frame(Ticks now) const {
    if (pace_ <= FRAMES_A_SECOND) return std::min(next_due(), now + FRAME_PERIOD);
    return std::max(last_frame_ + FRAME_PERIOD, now);
}

}  // namespace Tessarin
