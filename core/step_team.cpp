// A small team of helper threads that claim units of work from a ticket.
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
// the ticket's epoch tells it whether its claim is still current.
struct Job {
    std::atomic<UnitFn> unit{nullptr};
    std::atomic<const void*> context{nullptr};
    std::atomic<int> units{0};
    std::atomic<int> helpers{0};
};

Job jobs[2];
// High 32 bits: the call's epoch; low 32 bits: the next unit to claim.
std::atomic<uint64_t> ticket{0};
std::atomic<uint32_t> epoch{0};  // what sleeping helpers wait on
std::atomic<int> sleepers{0};
std::atomic<int> done{0};
int started = 0;  // helpers running; touched by the caller only

// Claims and runs units of call `e` until none is left or the call is over.
void work(uint32_t e, int slot) {
    const Job& job = jobs[e & 1];
    const UnitFn unit = job.unit.load(std::memory_order_relaxed);
    const void* context = job.context.load(std::memory_order_relaxed);
    const int units = job.units.load(std::memory_order_relaxed);
    uint64_t t = ticket.load(std::memory_order_acquire);
    for (;;) {
        if (t >> 32 != e || static_cast<int>(t & 0xFFFFFFFFu) >= units) return;
        if (!ticket.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel)) continue;
        unit(context, static_cast<int>(t & 0xFFFFFFFFu), slot);
        done.fetch_add(1, std::memory_order_release);
        t = ticket.load(std::memory_order_acquire);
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
    const int helpers = threads > 1 ? std::min(threads - 1, start_helpers(threads - 1)) : 0;
    const uint32_t e = epoch.load(std::memory_order_relaxed) + 1;
    Job& job = jobs[e & 1];
    job.unit.store(unit, std::memory_order_relaxed);
    job.context.store(context, std::memory_order_relaxed);
    job.units.store(units, std::memory_order_relaxed);
    job.helpers.store(helpers, std::memory_order_relaxed);
    done.store(0, std::memory_order_relaxed);
    ticket.store(uint64_t{e} << 32, std::memory_order_release);
    epoch.store(e);
    if (helpers > 0 && sleepers.load() > 0) epoch.notify_all();
    work(e, 0);
    wait_until_done(units);
}

}  // namespace step_team
