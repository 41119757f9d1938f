#pragma once
// One-thread copies of the step, each a process of its own pinned to one
// processor with taskset, all timed over the same interval: what a team of
// that many threads could reach if nothing were shared but the machine.

// What the copies reported: their generations per second added up, over
// how many seconds, and how many copies reported at all.
struct PinnedRun {
    double rate = 0;
    double seconds = 0;
    int copies = 0;
};

// Starts `copies` copies of this program on processors 0..copies-1; each
// advances the soup with step(13) on one thread for `seconds`.
PinnedRun run_pinned_copies(int copies, double seconds);

// The copy's side: when argv asks for a copy, runs it, prints its rate and
// returns true (the program then ends).
bool run_as_pinned_copy(int argc, char** argv);
