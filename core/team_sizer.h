#pragma once
// How many threads the step's team should use, learnt from how fast recent
// batches ran. A thread that is stopped in the middle of its rows holds up
// the whole batch until it runs again, for milliseconds when the machine's
// processors are shared (a virtual machine whose host is busy, or busy
// programs beside this one): then a smaller team is the faster one, and on
// such a machine measured up to seven times faster. On a quiet machine the
// whole team wins and stays.
//
// The sizer times windows of batches at its current size and now and then
// one window at a smaller (or, below the most, larger) size, and moves when
// that one ran faster. It only counts batches it is told are comparable.

namespace step_team {

class TeamSizer {
public:
    static constexpr int kWindowBatches = 256;
    // A probe must beat the current size by this much to win.
    static constexpr double kMargin = 1.1;

    // The threads for the next batch, out of at most `most`.
    int size(int most);
    // One batch of `generations` ran in `seconds` with size(most) threads.
    void record(double seconds, int generations);

private:
    void end_window();
    int next_probe() const;

    int most_ = 0;
    int current_ = 0;
    int probe_ = 0;          // 0 while the current size is timed
    bool probe_down_ = true;  // where the next probe goes
    int windows_until_probe_ = 2;
    int quiet_windows_ = 2;   // grows while probes lose
    double current_rate_ = 0;  // generations a second, the last window at current_
    double seconds_ = 0;
    double generations_ = 0;
    int batches_ = 0;
};

}  // namespace step_team
