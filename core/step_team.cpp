// The team's calls: publishing one, the threads' work on it, redoing
// pieces that seem stopped, and the helpers' waiting and sleeping between
// calls. The shares themselves are in step_team_shares.cpp.
#include "step_team.h"

#include "step_team_shares.h"

#include "simd128.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <thread>

namespace step_team {
namespace {

using Clock = std::chrono::steady_clock;
// Long enough to bridge the gap between two calls of an animation, with a
// frame painted in between (a woken thread can take longer than a whole
// call to be running again), short enough that an idle program costs
// nothing.
constexpr auto kSpinTime = std::chrono::milliseconds(2);
// How long a helper spins on while the newest call is still out: the stops
// this machine's host makes are a few milliseconds; a call out for longer
// is on a machine so busy that a spinning helper takes a processor that
// the call's own threads may be waiting for.
constexpr auto kMostSpinForACallOut = std::chrono::milliseconds(20);

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// What a call asks. Two of them alternate, so that a helper still looking
// at the previous call never reads the fields being written for the next
// one. Each field is written by the caller before it publishes the call's
// number and read after that number (relaxed, see publish()).
struct Job {
    std::atomic<PieceFn> piece{nullptr};
    std::atomic<const RedoablePieces*> redoable{nullptr};
    std::atomic<const void*> context{nullptr};
    std::atomic<int> threads{0};
    std::atomic<int> min_piece{1};
    std::atomic<int> items{0};
    std::atomic<int64_t> start_ns{0};  // when it was published, steady clock
};

// What helpers that are awake watch: the number of the newest call, beside
// both calls' work, in one line. Publishing a call is then one store
// however many helpers watch (a store to each helper's own word costs a
// transfer between processors each, one after another).
struct alignas(64) Board {
    std::atomic<uint32_t> newest{0};
    Job jobs[2];
};
Board board;
Job* const jobs = board.jobs;
std::atomic<uint32_t>& newest = board.newest;
// The newest call that has returned to its caller, on a line of its own.
alignas(64) std::atomic<uint32_t> returned{0};

uint32_t last_call = 0;  // the caller's alone
alignas(64) std::atomic<int> done{0};  // the newest call's items written out

// The redoable piece each thread is on: pack() of its call and items until
// somebody writes it out, then 0; when its newest attempt began; and the
// call whose input it is reading, 0 when none.
struct alignas(64) Running {
    std::atomic<uint64_t> piece{0};
    std::atomic<int64_t> since_ns{0};
    std::atomic<uint32_t> reading{0};
};
Running running[kMaxThreads];

// Where a helper that has stopped watching sleeps: `token` changes when
// somebody wakes it.
struct alignas(64) Seat {
    std::atomic<uint32_t> token{0};
    std::atomic<bool> asleep{false};
};
Seat seats[kMaxThreads];
int helpers = 0;  // helper threads started; the caller's alone

// A call's fields, read once by each thread that works on it.
struct CallView {
    uint32_t call;
    PieceFn piece;
    const RedoablePieces* redoable;
    const void* context;
    int threads, min_piece, items;
    int64_t start_ns;
};

CallView view_of(uint32_t call) {
    const Job& job = jobs[call & 1];
    return {call,
            job.piece.load(std::memory_order_relaxed),
            job.redoable.load(std::memory_order_relaxed),
            job.context.load(std::memory_order_relaxed),
            job.threads.load(std::memory_order_relaxed),
            job.min_piece.load(std::memory_order_relaxed),
            job.items.load(std::memory_order_relaxed),
            job.start_ns.load(std::memory_order_relaxed)};
}

int threads_of(uint32_t call) { return jobs[call & 1].threads.load(std::memory_order_relaxed); }

// Items written out; release, so that the caller, which waits for the
// count with acquire, sees what they wrote.
void count_done(int items) { done.fetch_add(items, std::memory_order_release); }

// One attempt at a redoable piece, on `slot`, for the thread `owner` that
// claimed it (the same one, or a thread that redoes it); the first attempt
// to finish writes it out.
void attempt(const CallView& c, int slot, int owner, int begin, int end) {
    Running& mine = running[slot];
    const uint64_t piece = pack(c.call, begin, end);
    // Reading is announced before anything that could let the call end
    // without this thread, sequentially consistent: the caller waits for
    // readers before it returns.
    mine.reading.store(c.call);
    if (owner == slot) {
        mine.since_ns.store(now_ns(), std::memory_order_relaxed);
        // Release: whoever finds the piece (stuck_piece) finds its start.
        mine.piece.store(piece, std::memory_order_release);
    } else if (running[owner].piece.load() != piece) {
        // Written out already (the call may be over): nothing to redo.
        mine.reading.store(0, std::memory_order_release);
        return;
    }
    c.redoable->read(c.context, begin, end, slot);
    // Release: once the caller (finish) sees this, with acquire, it may
    // overwrite what was read.
    mine.reading.store(0, std::memory_order_release);
    const int64_t computing_ns = now_ns();
    c.redoable->compute(slot);
    if (owner == slot) record_pace(slot, end - begin, now_ns() - computing_ns);
    // Only the attempt that clears the owner's piece first writes it out.
    uint64_t expected = piece;
    if (running[owner].piece.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) {
        c.redoable->commit(slot);
        count_done(end - begin);
    }
}

// Claims a piece of share `k` and works it; false when there was none.
bool claim_and_work(const CallView& c, int slot, int k, Take take) {
    int begin = 0, end = 0;
    if (!claim(k, c.call, take, c.min_piece, begin, end)) return false;
    if (c.redoable) {
        attempt(c, slot, slot, begin, end);
    } else {
        c.piece(c.context, begin, end, slot);
        count_done(end - begin);
    }
    return true;
}

// A piece whose newest attempt has run for longer than `patience_ns`, now
// taken for one more attempt; returns its owner, -1 if there is none.
// Taking it restarts its clock: no two threads take it within one
// patience, and a thread that redoes it and is stopped in turn is redone
// too (with one redo only, the call would wait for that one).
int stuck_piece(const CallView& c, int64_t patience_ns, int& begin, int& end) {
    const int64_t now = now_ns();
    for (int k = 0; k < c.threads; ++k) {
        Running& r = running[k];
        // Acquire: pairs with the owner's store, so since_ns is its attempt's.
        const uint64_t piece = r.piece.load(std::memory_order_acquire);
        if (piece == 0 || call_of(piece) != c.call) continue;
        int64_t since = r.since_ns.load(std::memory_order_relaxed);
        if (now - since < patience_ns || !r.since_ns.compare_exchange_strong(since, now, std::memory_order_relaxed))
            continue;
        begin = begin_of(piece);
        end = end_of(piece);
        return k;
    }
    return -1;
}

// A piece that runs for this much longer than a whole share took here is
// taken to be stopped, and not just slow.
constexpr int kPatienceShares = 2;
constexpr int64_t kMinPatienceNs = 50'000;

// Redoes pieces that seem stopped until the call is done or a newer one is
// out.
void redo_stuck_pieces(const CallView& c, int slot) {
    const int64_t patience_ns = std::max(kMinPatienceNs, kPatienceShares * (now_ns() - c.start_ns));
    for (int i = 0; done.load(std::memory_order_acquire) < c.items && newest.load() == c.call; ++i) {
        int begin = 0, end = 0;
        const int owner = stuck_piece(c, patience_ns, begin, end);
        if (owner >= 0)
            attempt(c, slot, owner, begin, end);
        else if ((i & 63) == 63)
            std::this_thread::yield();  // the thread we wait for may want this processor
        else
            _mm_pause();
    }
}

// One thread's part of `call`: its own share (all but a tail first, then
// the tail unless another thread took it), then the upper halves of the
// fullest shares until none holds any; in a redoable call, then pieces
// that seem stopped until the call is done.
void work(uint32_t call, int slot) {
    const CallView c = view_of(call);
    if (slot < c.threads) {
        claim_and_work(c, slot, slot, Take::front);
        claim_and_work(c, slot, slot, Take::all);
    }
    for (int k = fullest_share(call, c.threads); k >= 0; k = fullest_share(call, c.threads))
        claim_and_work(c, slot, k, Take::back);
    if (c.redoable) redo_stuck_pieces(c, slot);
}

bool needs(uint32_t call, int slot) { return slot < threads_of(call); }

// Spins until a call newer than `seen` needs this helper: true, and `seen`
// is that call. False once the spin runs out; `seen` is then the newest
// call, which passed this helper by.
bool spin_for_call(int slot, uint32_t& seen) {
    const auto entered = Clock::now();
    auto until = entered + kSpinTime;
    for (int i = 0;; ++i) {
        // Acquire: the caller wrote the call's fields before its number.
        const uint32_t call = newest.load(std::memory_order_acquire);
        if (call != seen) {
            seen = call;
            if (needs(call, slot)) return true;
        }
        if ((i & 63) == 63) {
            const auto now = Clock::now();
            if (now > until) {
                // A call still out is one a thread of it may hold, stopped
                // while it reads (often for milliseconds); a helper asleep
                // then would miss the calls that follow it, and the team
                // would wait for it to be woken. So spin on, up to a limit.
                // Relaxed: only whether to spin on.
                const bool call_out = returned.load(std::memory_order_relaxed) != seen;
                if (!call_out || now - entered > kMostSpinForACallOut) return false;
                until = now + kSpinTime;
            }
            // On a busy machine a thread of the call may be waiting for
            // this processor; spinning would hold it up.
            std::this_thread::yield();
        }
        _mm_pause();
    }
}

// Sleeps until a call newer than `seen` needs this helper; returns it.
uint32_t sleep_for_call(int slot, uint32_t seen) {
    Seat& seat = seats[slot];
    for (;;) {
        const uint32_t token = seat.token.load();
        // Sequentially consistent, both ways: this thread writes `asleep`
        // and then reads `newest`, a caller writes `newest` and then reads
        // `asleep` (wake_next); one of the two sees the other's write, so no
        // call is missed.
        seat.asleep.store(true);
        const uint32_t call = newest.load();
        if (call != seen && needs(call, slot)) {
            seat.asleep.store(false);
            return call;
        }
        seen = call;
        seat.token.wait(token);
        seat.asleep.store(false);
    }
}

// Wakes up to `count` helpers above `slot` (up to `last`) that sleep and
// have not been woken yet. The caller wakes one, so that it makes one such
// system call however many sleep; each helper so woken wakes two more, so
// that waking them all takes a few steps, not one step per helper (each
// step measured tens of microseconds here, as a woken processor of a
// virtual machine must be started again by its host).
void wake_next(int slot, int last, int count) {
    for (int next = slot + 1; next <= last && count > 0; ++next)
        if (seats[next].asleep.load() && seats[next].asleep.exchange(false)) {
            seats[next].token.fetch_add(1);
            seats[next].token.notify_one();
            --count;
        }
}

void helper_loop(int slot) {
    for (uint32_t seen = 0;;) {
        if (!spin_for_call(slot, seen)) {
            seen = sleep_for_call(slot, seen);
            // A caller that took this helper for asleep left the waking of
            // the helpers above it to this one.
            wake_next(slot, threads_of(seen) - 1, 2);
        }
        work(seen, slot);
    }
}

// Starts helpers up to `count` and returns how many run. Helpers are made
// by the first caller that needs them and inherit its scheduling priority.
int start_helpers(int count) {
    try {
        for (; helpers < count; ++helpers) std::thread(helper_loop, helpers + 1).detach();
    } catch (const std::system_error&) {
        // No more threads to be had: the ones there are do the work.
    }
    return helpers;
}

void wait_until_done(int items) {
    const auto until = Clock::now() + kSpinTime;
    for (int i = 0; done.load(std::memory_order_acquire) < items; ++i) {
        // A helper that holds the last piece may share our processor.
        if ((i & 63) == 63 && Clock::now() > until)
            std::this_thread::yield();
        else
            _mm_pause();
    }
}

// Publishes the next call and returns its number.
uint32_t publish(int threads, int items, int min_piece, PieceFn piece, const RedoablePieces* redoable,
                 const void* context) {
    const int awake_to = std::min(threads - 1, start_helpers(threads - 1));
    const uint32_t call = ++last_call;
    Job& job = jobs[call & 1];
    job.piece.store(piece, std::memory_order_relaxed);
    job.redoable.store(redoable, std::memory_order_relaxed);
    job.context.store(context, std::memory_order_relaxed);
    // Shares follow the threads asked for: those of helpers that could not
    // be started are taken by the others, and no piece outgrows a share.
    job.threads.store(threads, std::memory_order_relaxed);
    job.min_piece.store(std::max(1, min_piece), std::memory_order_relaxed);
    job.items.store(items, std::memory_order_relaxed);
    job.start_ns.store(now_ns(), std::memory_order_relaxed);
    set_shares(call, threads, items, redoable != nullptr && threads < kPacedBelow);
    done.store(0, std::memory_order_relaxed);
    // Sequentially consistent: it releases everything above to the helpers
    // that read the number with acquire, and comes before wake_next's reads
    // of `asleep` (see sleep_for_call). Only the helpers this call needs
    // join it; sleepers among them are woken.
    newest.store(call);
    wake_next(0, awake_to, 1);
    return call;
}

// The caller's part of `call`, then the wait for its end.
void finish(uint32_t call, int items) {
    work(call, 0);
    wait_until_done(items);
    // A thread stopped while reading this call's input may still read it;
    // the caller may write it as soon as the call returns.
    for (int k = 0; k < threads_of(call); ++k)
        while (running[k].reading.load(std::memory_order_acquire) == call) _mm_pause();
    returned.store(call, std::memory_order_relaxed);
}

}  // namespace

void run(int threads, int items, int min_piece, PieceFn piece, const void* context) {
    if (threads <= 1 || items > kMaxItems) {
        if (items > 0) piece(context, 0, items, 0);
        return;
    }
    finish(publish(threads, items, min_piece, piece, nullptr, context), items);
}

void run_redoable(int threads, int items, int min_piece, const RedoablePieces& work, const void* context) {
    if (threads <= 1 || items > kMaxItems) {
        if (items <= 0) return;
        work.read(context, 0, items, 0);
        work.compute(0);
        work.commit(0);
        return;
    }
    finish(publish(threads, items, min_piece, nullptr, &work, context), items);
}

}  // namespace step_team
