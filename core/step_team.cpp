// A small team of helper threads that claim numbered units of work.
#include "step_team.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <thread>

namespace step_team {
namespace {

using Clock = std::chrono::steady_clock;
// Long enough to bridge the gap between two back-to-back calls, short
// enough that an idle program costs nothing.
constexpr auto kSpinTime = std::chrono::microseconds(100);

// A call's work. Two of them alternate, so that a helper still looking at
// the previous call never reads the fields being written for the next one;
// the claims' epochs tell it whether a unit is still to be done.
struct Job {
    std::atomic<UnitFn> unit{nullptr};
    std::atomic<const void*> context{nullptr};
    std::atomic<int> units{0};
    std::atomic<int> helpers{0};
};

Job jobs[2];
constexpr int kMaxUnits = 256;
// The epoch of the call that last claimed each unit.
std::atomic<uint32_t> claimed[kMaxUnits];
std::atomic<uint32_t> epoch{0};  // what sleeping helpers wait on
std::atomic<int> sleepers{0};
std::atomic<int> done{0};
int started = 0;  // helpers running; touched by the caller only

// Claims and runs units of call `e` until none is left. Each thread starts
// on the units at its own share of the range, which it also had the call
// before, so their rows are still in its cache; then it takes whatever
// another thread has not reached.
void work(uint32_t e, int slot) {
    const Job& job = jobs[e & 1];
    const UnitFn unit = job.unit.load(std::memory_order_relaxed);
    const void* context = job.context.load(std::memory_order_relaxed);
    const int units = job.units.load(std::memory_order_relaxed);
    const int threads = job.helpers.load(std::memory_order_relaxed) + 1;
    const int home = slot < threads ? slot * units / threads : 0;
    for (int i = 0; i < units; ++i) {
        const int u = (home + i) % units;
        // Only a claim from an earlier call may be replaced, so that a
        // thread still in an older call never takes a unit of this one.
        uint32_t seen = claimed[u].load(std::memory_order_relaxed);
        if (static_cast<int32_t>(seen - e) >= 0) continue;
        if (!claimed[u].compare_exchange_strong(seen, e, std::memory_order_acq_rel)) continue;
        unit(context, u, slot);
        done.fetch_add(1, std::memory_order_release);
        if (epoch.load(std::memory_order_relaxed) != e) return;  // the call is over
    }
}

uint32_t wait_for_call(uint32_t seen) {
    const auto until = Clock::now() + kSpinTime;
    for (int i = 0;; ++i) {
        const uint32_t e = epoch.load(std::memory_order_acquire);
        if (e != seen) return e;
        if ((i & 63) == 63 && Clock::now() > until) break;
        _mm_pause();
    }
    sleepers.fetch_add(1);
    epoch.wait(seen);
    sleepers.fetch_sub(1);
    return epoch.load(std::memory_order_acquire);
}

void helper_loop(int slot, uint32_t seen) {
    for (;;) {
        seen = wait_for_call(seen);
        if (slot <= jobs[seen & 1].helpers.load(std::memory_order_relaxed)) work(seen, slot);
    }
}

// Starts helpers up to `count` and returns how many run. Helpers are made
// by the first caller that needs them and inherit its scheduling priority.
int start_helpers(int count) {
    try {
        for (; started < count; ++started) std::thread(helper_loop, started + 1, epoch.load()).detach();
    } catch (const std::system_error&) {
        // No more threads to be had: the ones there are do the work.
    }
    return started;
}

void wait_until_done(int units) {
    const auto until = Clock::now() + kSpinTime;
    for (int i = 0; done.load(std::memory_order_acquire) < units; ++i) {
        // A helper that holds the last unit may share our processor.
        if ((i & 63) == 63 && Clock::now() > until)
            std::this_thread::yield();
        else
            _mm_pause();
    }
}

}  // namespace

void run(int threads, int units, UnitFn unit, const void* context) {
    if (units > kMaxUnits) units = kMaxUnits;
    const int helpers = threads > 1 ? std::min(threads - 1, start_helpers(threads - 1)) : 0;
    const uint32_t e = epoch.load(std::memory_order_relaxed) + 1;
    Job& job = jobs[e & 1];
    job.unit.store(unit, std::memory_order_relaxed);
    job.context.store(context, std::memory_order_relaxed);
    job.units.store(units, std::memory_order_relaxed);
    job.helpers.store(helpers, std::memory_order_relaxed);
    done.store(0, std::memory_order_relaxed);
    epoch.store(e);
    if (helpers > 0 && sleepers.load() > 0) epoch.notify_all();
    work(e, 0);
    wait_until_done(units);
}

}  // namespace step_team
