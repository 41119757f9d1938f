// A small team of helper threads that share out ranges of work items.
#include "step_team.h"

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
// How long a helper spins on for a call that is still out (see `returned`):
// the stops this machine's host makes are a few milliseconds; a call out
// for longer is on a machine so busy that a spinning helper takes a
// processor that the call's own threads may be waiting for.
constexpr auto kMostSpinForACallOut = std::chrono::milliseconds(20);

// A call's work. Two of them alternate, so that a helper still looking at
// the previous call never reads the fields being written for the next one.
struct Job {
    std::atomic<PieceFn> piece{nullptr};
    std::atomic<const RedoablePieces*> redoable{nullptr};
    std::atomic<const void*> context{nullptr};
    std::atomic<int> threads{0};
    std::atomic<int> min_piece{1};
    std::atomic<int> items{0};
    std::atomic<int64_t> started{0};  // steady clock, nanoseconds
};

// What helpers that are awake watch: the number of the newest call, beside
// both calls' work, in one line. Publishing a call is then one store
// however many helpers watch (a store to each helper's own word costs a
// transfer between processors each, one after another).
struct alignas(64) Board {
    std::atomic<uint32_t> current{0};
    Job jobs[2];
};
Board board;
Job* const jobs = board.jobs;
std::atomic<uint32_t>& current = board.current;
// The newest call that has returned to its caller, on a line of its own: a
// call still out is one whose end a helper keeps spinning for, up to
// kMostSpinForACallOut (a thread stopped while it reads holds the call for
// as long as it is stopped, often milliseconds). A helper that fell asleep
// then would miss the calls that follow, and the team would wait for it to
// be woken.
alignas(64) std::atomic<uint32_t> returned{0};

// What each thread's share still holds: the call's epoch in the high 32
// bits, then its first and its end item. A claim is a compare-and-swap
// that must see the current epoch, so a thread still in an older call
// never takes items of this one.
std::atomic<uint64_t> shares[kMaxThreads];
uint32_t epoch = 0;  // the last call's number; the caller's alone
alignas(64) std::atomic<int> done{0};

// How fast each thread computes: items a microsecond of its own pieces'
// compute(), over recent calls; 0 while unknown. The processors of a
// virtual machine can differ twofold in speed (15 of them here, idle, ran
// the one-thread soup at 137k to 329k generations a second, each pinned),
// and with equal shares a team waits for its slowest thread.
struct alignas(64) Pace {
    std::atomic<float> rate{0};
};
Pace paces[kMaxThreads];

void record_pace(int slot, int items, int64_t ns) {
    if (items <= 0 || ns <= 0) return;
    const float fresh = float(items) * 1000.0f / float(ns);
    const float old = paces[slot].rate.load(std::memory_order_relaxed);
    paces[slot].rate.store(old > 0 ? 0.75f * old + 0.25f * fresh : fresh, std::memory_order_relaxed);
}

// The redoable piece each thread is on: its call, first and end item until
// somebody writes it out, then 0; and the call whose input it is reading.
struct alignas(64) Running {
    std::atomic<uint64_t> piece{0};
    std::atomic<int64_t> since{0};  // when its newest attempt began, steady clock ns
    std::atomic<uint32_t> reading{0};
};
Running running[kMaxThreads];

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Where a helper that has stopped watching sleeps: `token` changes when
// somebody wakes it.
struct alignas(64) Seat {
    std::atomic<uint32_t> token{0};
    std::atomic<bool> asleep{false};
};
Seat seats[kMaxThreads];
int started = 0;  // helpers running; touched by the caller only

constexpr uint64_t pack(uint32_t e, int begin, int end) {
    return uint64_t{e} << 32 | uint64_t(begin) << 16 | uint64_t(end);
}
constexpr uint32_t epoch_of(uint64_t s) { return uint32_t(s >> 32); }
constexpr int begin_of(uint64_t s) { return int(s >> 16 & 0xFFFF); }
constexpr int end_of(uint64_t s) { return int(s & 0xFFFF); }

// How a thread takes items from a share.
enum class Take {
    front,  // the owner's first claim: all but a tail that others may take
    all,    // whatever is left
    back,   // another thread's: the upper half of what is left
};

// Claims from share `k` of call `e`; false when it is empty or belongs to
// another call. No claim leaves or takes a piece under min_piece.
bool claim(int k, uint32_t e, Take take, int min_piece, int& begin, int& end) {
    uint64_t seen = shares[k].load(std::memory_order_acquire);
    for (;;) {
        if (epoch_of(seen) != e) return false;
        const int first = begin_of(seen), last = end_of(seen);
        if (first >= last) return false;
        int split = first;  // [first, split) stays, [split, last) is taken
        if (take == Take::back && last - first >= 2 * min_piece) split = first + (last - first) / 2;
        int keep_from = last;  // the owner's front leaves [keep_from, last)
        if (take == Take::front && last - first >= 4 * min_piece) keep_from = last - (last - first) / 4;
        const uint64_t rest = take == Take::front ? pack(e, keep_from, last) : pack(e, first, split);
        if (shares[k].compare_exchange_weak(seen, rest, std::memory_order_acq_rel)) {
            begin = take == Take::front ? first : split;
            end = take == Take::front ? keep_from : last;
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

// One redoable piece on `slot`, for the thread `owner` that claimed it (the
// same one, or a thread that is redoing it); the first to finish writes it.
void run_redoable_piece(uint32_t e, int slot, int owner, int begin, int end, const RedoablePieces& work,
                        const void* context) {
    Running& mine = running[slot];
    // Reading is announced before anything that could let the call end
    // without this thread: the caller waits for readers before it returns.
    mine.reading.store(e);
    if (owner == slot) {
        mine.since.store(now_ns(), std::memory_order_relaxed);
        mine.piece.store(pack(e, begin, end), std::memory_order_release);
    } else if (running[owner].piece.load() != pack(e, begin, end)) {
        // Written out already (the call may be over): nothing to redo.
        mine.reading.store(0, std::memory_order_release);
        return;
    }
    work.read(context, begin, end, slot);
    mine.reading.store(0, std::memory_order_release);
    const int64_t computing = now_ns();
    work.compute(slot);
    if (owner == slot) record_pace(slot, end - begin, now_ns() - computing);
    uint64_t claimed = pack(e, begin, end);
    if (running[owner].piece.compare_exchange_strong(claimed, 0, std::memory_order_acq_rel)) {
        work.commit(slot);
        done.fetch_add(end - begin, std::memory_order_release);
    }
}

// A piece of call `e` whose newest attempt has run for longer than
// `patience` nanoseconds, now taken for one more attempt; -1 if none.
// Taking it restarts its clock: no two threads take it within one
// patience, and a thread that redoes it and is stopped in turn is redone
// too (with one redo only, the call would wait for that one).
int stuck_piece(uint32_t e, int threads, int64_t patience, int& begin, int& end) {
    const int64_t now = now_ns();
    for (int k = 0; k < threads; ++k) {
        Running& r = running[k];
        const uint64_t p = r.piece.load(std::memory_order_acquire);
        if (p == 0 || epoch_of(p) != e) continue;
        int64_t since = r.since.load(std::memory_order_relaxed);
        if (now - since < patience || !r.since.compare_exchange_strong(since, now, std::memory_order_relaxed))
            continue;
        begin = begin_of(p);
        end = end_of(p);
        return k;
    }
    return -1;
}

// A piece that runs for this much longer than a whole share took here is
// taken to be stopped, and not just slow.
constexpr int kPatienceShares = 2;
constexpr int64_t kMinPatience = 50'000;  // nanoseconds

// Runs this thread's share of call `e`, then halves of the others'; in a
// redoable call, then pieces that seem stuck, until the call is done.
void work(uint32_t e, int slot) {
    const Job& job = jobs[e & 1];
    const PieceFn piece = job.piece.load(std::memory_order_relaxed);
    const RedoablePieces* redoable = job.redoable.load(std::memory_order_relaxed);
    const void* context = job.context.load(std::memory_order_relaxed);
    const int threads = job.threads.load(std::memory_order_relaxed);
    const int min_piece = job.min_piece.load(std::memory_order_relaxed);
    int begin = 0, end = 0;
    const auto run_claim = [&](int k, Take take) {
        if (!claim(k, e, take, min_piece, begin, end)) return false;
        if (redoable) {
            run_redoable_piece(e, slot, slot, begin, end, *redoable, context);
        } else {
            piece(context, begin, end, slot);
            done.fetch_add(end - begin, std::memory_order_release);
        }
        return true;
    };
    if (slot < threads) {
        run_claim(slot, Take::front);
        run_claim(slot, Take::all);
    }
    for (int k = fullest_share(e, threads); k >= 0; k = fullest_share(e, threads)) run_claim(k, Take::back);
    if (!redoable) return;
    const int items = job.items.load(std::memory_order_relaxed);
    const int64_t started = job.started.load(std::memory_order_relaxed);
    const int64_t patience = std::max(kMinPatience, kPatienceShares * (now_ns() - started));
    for (int i = 0; done.load(std::memory_order_acquire) < items && current.load() == e; ++i) {
        const int owner = stuck_piece(e, threads, patience, begin, end);
        if (owner >= 0)
            run_redoable_piece(e, slot, owner, begin, end, *redoable, context);
        else if ((i & 63) == 63)
            std::this_thread::yield();  // the thread we wait for may want this processor
        else
            _mm_pause();
    }
}

bool needs(uint32_t e, int slot) { return slot < jobs[e & 1].threads.load(std::memory_order_relaxed); }

// Waits for a call newer than `seen` that needs this helper and returns its
// number; calls for fewer threads pass by.
uint32_t wait_for_call(int slot, uint32_t seen, bool& slept) {
    Seat& seat = seats[slot];
    const auto entered = Clock::now();
    auto until = entered + kSpinTime;
    for (int i = 0;; ++i) {
        const uint32_t e = current.load(std::memory_order_acquire);
        if (e != seen) {
            if (needs(e, slot)) return e;
            seen = e;
        }
        if ((i & 63) == 63) {
            if (const auto now = Clock::now(); now > until) {
                if (returned.load(std::memory_order_relaxed) == seen || now - entered > kMostSpinForACallOut) break;
                until = now + kSpinTime;
            }
            // On a busy machine a thread of the call may be waiting for
            // this processor; spinning would hold it up.
            std::this_thread::yield();
        }
        _mm_pause();
    }
    for (;;) {
        const uint32_t token = seat.token.load();
        // The caller reads `asleep` after publishing a call; one of the two
        // sees the other's write, so no call is missed.
        seat.asleep.store(true);
        const uint32_t e = current.load();
        if (e != seen && needs(e, slot)) {
            seat.asleep.store(false);
            // A caller may have taken this helper for asleep and left the
            // waking of the others to it.
            slept = true;
            return e;
        }
        seen = e;
        seat.token.wait(token);
        seat.asleep.store(false);
        slept = true;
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
        bool slept = false;
        seen = wait_for_call(slot, seen, slept);
        if (slept) wake_next(slot, jobs[seen & 1].threads.load(std::memory_order_relaxed) - 1, 2);
        work(seen, slot);
    }
}

// Starts helpers up to `count` and returns how many run. Helpers are made
// by the first caller that needs them and inherit its scheduling priority.
int start_helpers(int count) {
    try {
        for (; started < count; ++started) std::thread(helper_loop, started + 1).detach();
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

// Where each share of a paced call ends: in proportion to the threads'
// paces, each within kMaxShareWeight of an equal share. False, and equal
// shares are to be used, while a pace is unknown.
bool paced_ends(int threads, int items, int* ends) {
    float pace[kMaxThreads], total = 0;
    for (int k = 0; k < threads; ++k) {
        pace[k] = paces[k].rate.load(std::memory_order_relaxed);
        if (!(pace[k] > 0)) return false;
        total += pace[k];
    }
    const float mean = total / float(threads);
    total = 0;
    for (int k = 0; k < threads; ++k)
        total += pace[k] = std::clamp(pace[k], mean / kMaxShareWeight, mean * kMaxShareWeight);
    // Clamped paces can still round to a share a little over the bound.
    const int most = int(float(items) * kMaxShareWeight / float(threads));
    float before = 0;
    for (int k = 0, first = 0; k < threads; first = ends[k++]) {
        before += pace[k];
        ends[k] = k == threads - 1 ? items : std::min(items, int(float(items) * before / total + 0.5f));
        if (ends[k] < first || ends[k] - first > most) return false;
    }
    return true;
}

void set_shares(uint32_t e, int threads, int items, bool paced) {
    int ends[kMaxThreads];
    paced = paced && paced_ends(threads, items, ends);
    for (int k = 0; k < threads; ++k) {
        const int first = k == 0 ? 0 : paced ? ends[k - 1] : k * items / threads;
        const int end = paced ? ends[k] : (k + 1) * items / threads;
        shares[k].store(pack(e, first, end), std::memory_order_relaxed);
    }
}

// Publishes call number ++epoch; returns it.
uint32_t publish(int threads, int items, int min_piece, PieceFn piece, const RedoablePieces* redoable,
                 const void* context) {
    const int helpers = std::min(threads - 1, start_helpers(threads - 1));
    const uint32_t e = ++epoch;
    Job& job = jobs[e & 1];
    job.piece.store(piece, std::memory_order_relaxed);
    job.redoable.store(redoable, std::memory_order_relaxed);
    job.context.store(context, std::memory_order_relaxed);
    // Shares follow the threads asked for: those of helpers that could not
    // be started are taken by the others, and no piece outgrows a share.
    job.threads.store(threads, std::memory_order_relaxed);
    job.min_piece.store(std::max(1, min_piece), std::memory_order_relaxed);
    job.items.store(items, std::memory_order_relaxed);
    job.started.store(now_ns(), std::memory_order_relaxed);
    set_shares(e, threads, items, redoable != nullptr && threads < kPacedBelow);
    done.store(0, std::memory_order_relaxed);
    // Only the helpers this call needs join it; sleepers among them are woken.
    current.store(e);
    wake_next(0, helpers, 1);
    return e;
}

// The caller's part of call `e`, then the wait for its end.
void finish(uint32_t e, int items) {
    work(e, 0);
    wait_until_done(items);
    // A thread stopped while reading this call's input may still read it;
    // the caller may write it as soon as the call returns.
    const int threads = jobs[e & 1].threads.load(std::memory_order_relaxed);
    for (int k = 0; k < threads; ++k)
        while (running[k].reading.load(std::memory_order_acquire) == e) _mm_pause();
    returned.store(e, std::memory_order_relaxed);
}

}  // namespace

void run(int threads, int items, int min_piece, PieceFn piece, const void* context) {
    if (threads <= 1) {
        if (items > 0) piece(context, 0, items, 0);
        return;
    }
    finish(publish(threads, items, min_piece, piece, nullptr, context), items);
}

void run_redoable(int threads, int items, int min_piece, const RedoablePieces& work, const void* context) {
    if (threads <= 1) {
        if (items <= 0) return;
        work.read(context, 0, items, 0);
        work.compute(0);
        work.commit(0);
        return;
    }
    finish(publish(threads, items, min_piece, nullptr, &work, context), items);
}

}  // namespace step_team
