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
// the previous call never reads the fields being written for the next one.
struct Job {
    std::atomic<PieceFn> piece{nullptr};
    std::atomic<const void*> context{nullptr};
    std::atomic<int> threads{0};
    std::atomic<int> min_piece{1};
};

Job jobs[2];
// What each thread's share still holds: the call's epoch in the high 32
// bits, then its first and its end item. A claim is a compare-and-swap
// that must see the current epoch, so a thread still in an older call
// never takes items of this one.
std::atomic<uint64_t> shares[kMaxThreads];
std::atomic<uint32_t> epoch{0};  // what sleeping helpers wait on
std::atomic<int> sleepers{0};
std::atomic<int> done{0};
int started = 0;  // helpers running; touched by the caller only

constexpr uint64_t pack(uint32_t e, int begin, int end) {
    return uint64_t{e} << 32 | uint64_t(begin) << 16 | uint64_t(end);
}
constexpr uint32_t epoch_of(uint64_t s) { return uint32_t(s >> 32); }
constexpr int begin_of(uint64_t s) { return int(s >> 16 & 0xFFFF); }
constexpr int end_of(uint64_t s) { return int(s & 0xFFFF); }

// Claims from share `k` of call `e`: all of it for its owner, else the
// upper half (all when that would leave a piece under min_piece). False
// when the share is empty or belongs to another call.
bool claim(int k, uint32_t e, bool owner, int min_piece, int& begin, int& end) {
    uint64_t seen = shares[k].load(std::memory_order_acquire);
    for (;;) {
        if (epoch_of(seen) != e) return false;
        const int first = begin_of(seen), last = end_of(seen);
        if (first >= last) return false;
        const bool all = owner || last - first < 2 * min_piece;
        const int mid = all ? first : first + (last - first) / 2;
        const uint64_t rest = all ? pack(e, last, last) : pack(e, first, mid);
        if (shares[k].compare_exchange_weak(seen, rest, std::memory_order_acq_rel)) {
            begin = mid;
            end = last;
            return true;
        }
    }
}

// The share that still holds the most items, or -1.
int fullest_share(uint32_t e, int threads) {
    int best = -1, most = 0;
    for (int k = 0; k < threads; ++k) {
        const uint64_t s = shares[k].load(std::memory_order_relaxed);
        if (epoch_of(s) == e && end_of(s) - begin_of(s) > most) {
            most = end_of(s) - begin_of(s);
            best = k;
        }
    }
    return best;
}

// Runs this thread's share of call `e`, then halves of the others'.
void work(uint32_t e, int slot) {
    const Job& job = jobs[e & 1];
    const PieceFn piece = job.piece.load(std::memory_order_relaxed);
    const void* context = job.context.load(std::memory_order_relaxed);
    const int threads = job.threads.load(std::memory_order_relaxed);
    const int min_piece = job.min_piece.load(std::memory_order_relaxed);
    int begin = 0, end = 0;
    for (bool own = slot < threads;;) {
        const int k = own ? slot : fullest_share(e, threads);
        if (k < 0) return;
        if (claim(k, e, own, min_piece, begin, end)) {
            piece(context, begin, end, slot);
            done.fetch_add(end - begin, std::memory_order_release);
        }
        own = false;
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
        if (slot < jobs[seen & 1].threads.load(std::memory_order_relaxed)) work(seen, slot);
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

void run(int threads, int items, int min_piece, PieceFn piece, const void* context) {
    const int helpers = threads > 1 ? std::min(threads - 1, start_helpers(threads - 1)) : 0;
    // Shares follow the threads asked for: those of helpers that could not
    // be started are taken by the others, and no piece outgrows a share.
    const int team = threads;
    const uint32_t e = epoch.load(std::memory_order_relaxed) + 1;
    Job& job = jobs[e & 1];
    job.piece.store(piece, std::memory_order_relaxed);
    job.context.store(context, std::memory_order_relaxed);
    job.threads.store(team, std::memory_order_relaxed);
    job.min_piece.store(std::max(1, min_piece), std::memory_order_relaxed);
    for (int k = 0; k < team; ++k)
        shares[k].store(pack(e, k * items / team, (k + 1) * items / team), std::memory_order_relaxed);
    done.store(0, std::memory_order_relaxed);
    epoch.store(e);
    if (helpers > 0 && sleepers.load() > 0) epoch.notify_all();
    work(e, 0);
    wait_until_done(items);
}

}  // namespace step_team
