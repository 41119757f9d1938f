// Learning the team's size from the speed of recent batches.
#include "team_sizer.h"

#include <algorithm>

namespace step_team {

int TeamSizer::size(int most) {
    if (most != most_) {
        // A new limit (the caller's cap changed): start again from the top.
        *this = TeamSizer{};
        most_ = current_ = most;
    }
    return probe_ ? probe_ : current_;
}

void TeamSizer::record(double seconds, int generations) {
    seconds_ += seconds;
    generations_ += generations;
    if (++batches_ >= kWindowBatches) end_window();
}

int TeamSizer::next_probe() const {
    const int down = std::max(1, current_ * 2 / 3);
    const int up = std::min(most_, current_ * 3 / 2 + 1);
    if (current_ == most_) return down;
    if (current_ == 1) return up;
    return probe_down_ ? down : up;
}

void TeamSizer::end_window() {
    const double rate = seconds_ > 0 ? generations_ / seconds_ : 0;
    seconds_ = generations_ = 0;
    batches_ = 0;
    if (probe_ == 0) {
        current_rate_ = rate;
        if (most_ > 1 && --windows_until_probe_ <= 0) probe_ = next_probe();
        return;
    }
    if (rate > current_rate_ * kMargin) {
        // Won: the next probe goes on the same way, soon.
        probe_down_ = probe_ < current_;
        current_ = probe_;
        current_rate_ = rate;
        quiet_windows_ = 1;
    } else {
        // Lost: try the other way next. Each lost probe waits twice as long
        // for the next one, so a machine where the current size is right
        // pays for probes less and less.
        probe_down_ = !probe_down_;
        quiet_windows_ = std::min(2 * quiet_windows_, 32);
    }
    probe_ = 0;
    windows_until_probe_ = quiet_windows_;
}

}  // namespace step_team
