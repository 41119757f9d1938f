// The shares of a call's items and the threads' paces.
#include "step_team_shares.h"

#include <algorithm>
#include <atomic>

namespace step_team {
namespace {

// What each thread's share of the newest call still holds, as pack() puts
// it: a claim must see the call's own number, so a thread still in an
// older call never takes items of this one.
std::atomic<uint64_t> shares[kMaxThreads];

// How fast each thread computes: items a microsecond of its own pieces'
// compute(), over recent calls; 0 while unknown. The processors of a
// virtual machine can differ twofold in speed (15 of them here, idle, ran
// the one-thread soup at 137k to 329k generations a second, each pinned),
// and with equal shares a team waits for its slowest thread. Relaxed
// throughout: a pace only sizes shares, and any recent value will do.
struct alignas(64) Pace {
    std::atomic<float> rate{0};
};
Pace paces[kMaxThreads];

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

}  // namespace

void set_shares(uint32_t call, int threads, int items, bool paced) {
    int ends[kMaxThreads];
    paced = paced && paced_ends(threads, items, ends);
    for (int k = 0; k < threads; ++k) {
        const int first = k == 0 ? 0 : paced ? ends[k - 1] : k * items / threads;
        const int end = paced ? ends[k] : (k + 1) * items / threads;
        // Relaxed: the call's publication (step_team.cpp) releases them.
        shares[k].store(pack(call, first, end), std::memory_order_relaxed);
    }
}

bool claim(int k, uint32_t call, Take take, int min_piece, int& begin, int& end) {
    // Stronger orders than a claim needs: what a piece reads was released
    // by the call's publication, which this thread acquired before it.
    uint64_t seen = shares[k].load(std::memory_order_acquire);
    for (;;) {
        if (call_of(seen) != call) return false;
        const int first = begin_of(seen), last = end_of(seen);
        if (first >= last) return false;
        int split = first;  // back: [first, split) stays, [split, last) is taken
        if (take == Take::back && last - first >= 2 * min_piece) split = first + (last - first) / 2;
        int keep_from = last;  // front: [first, keep_from) is taken, the rest stays
        if (take == Take::front && last - first >= 4 * min_piece) keep_from = last - (last - first) / 4;
        const uint64_t rest = take == Take::front ? pack(call, keep_from, last) : pack(call, first, split);
        if (shares[k].compare_exchange_weak(seen, rest, std::memory_order_acq_rel)) {
            begin = take == Take::front ? first : split;
            end = take == Take::front ? keep_from : last;
            return true;
        }
    }
}

int fullest_share(uint32_t call, int threads) {
    int best = -1, most = 0;
    for (int k = 0; k < threads; ++k) {
        // Relaxed: only a guess at where to claim; claim() checks.
        const uint64_t s = shares[k].load(std::memory_order_relaxed);
        if (call_of(s) == call && end_of(s) - begin_of(s) > most) {
            most = end_of(s) - begin_of(s);
            best = k;
        }
    }
    return best;
}

void record_pace(int slot, int items, int64_t ns) {
    if (items <= 0 || ns <= 0) return;
    const float fresh = float(items) * 1000.0f / float(ns);
    const float old = paces[slot].rate.load(std::memory_order_relaxed);
    paces[slot].rate.store(old > 0 ? 0.75f * old + 0.25f * fresh : fresh, std::memory_order_relaxed);
}

}  // namespace step_team
