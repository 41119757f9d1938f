#pragma once
// The shares of a call's items, how threads claim pieces of them, and the
// paces that size them in small teams. Inside the team only
// (step_team.cpp); the words are those of step_team.h.

#include "step_team.h"

#include <cstdint>

namespace step_team {

// A run of items [begin, end) of one call, in one word, so that one
// compare-and-swap claims it: the call's number in the high 32 bits, then
// begin and end in kItemBits each. 0 is no call's run (calls count from 1).
constexpr uint64_t pack(uint32_t call, int begin, int end) {
    return uint64_t{call} << 32 | uint64_t(begin) << kItemBits | uint64_t(end);
}
constexpr uint32_t call_of(uint64_t run) { return uint32_t(run >> 32); }
constexpr int begin_of(uint64_t run) { return int(run >> kItemBits & kMaxItems); }
constexpr int end_of(uint64_t run) { return int(run & kMaxItems); }
static_assert(2 * kItemBits <= 32 && end_of(pack(1, 0, kMaxItems)) == kMaxItems);

// Sets each of `threads` shares of `call`'s `items`: equal, or `paced`
// (each in proportion to its thread's pace, if all are known).
void set_shares(uint32_t call, int threads, int items, bool paced);

// How a thread takes items from a share.
enum class Take {
    front,  // the owner's first claim: all but a tail that others may take
    all,    // whatever is left
    back,   // another thread's: the upper half of what is left
};

// Claims a piece [begin, end) of share `k` of `call`; false when the share
// is empty or of another call. No claim leaves or takes a piece under
// min_piece.
bool claim(int k, uint32_t call, Take take, int min_piece, int& begin, int& end);

// The share of `call` that still holds the most items, or -1.
int fullest_share(uint32_t call, int threads);

// Thread `slot` computed `items` items in `ns` nanoseconds of its own.
void record_pace(int slot, int items, int64_t ns);

}  // namespace step_team
