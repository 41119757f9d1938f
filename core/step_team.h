#pragma once
// The threads behind step(): a caller and up to kMaxHelpers helpers that
// share out numbered units of work. The caller waits for the units, never for
// the helpers, so a helper that the system has descheduled before taking any
// work holds nobody up; units are claimed one at a time, so the threads that
// run take over the work of those that do not. Idle helpers spin for a moment
// (back-to-back calls find them awake) and then sleep without using the
// processor.

namespace step_team {

constexpr int kMaxThreads = 32;

// Work of one call: unit(context, unit, slot) for every unit in [0, units);
// slot (0..threads-1) names the thread, for its own scratch memory.
using UnitFn = void (*)(const void* context, int unit, int slot);

// Runs the units on the calling thread and threads - 1 helpers (threads in
// 1..kMaxThreads) and returns when all are done. One caller at a time.
void run(int threads, int units, UnitFn unit, const void* context);

}  // namespace step_team
