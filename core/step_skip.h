#pragma once
// The step that leaves alone what cannot change. It gives exactly the plain
// step's result.
//
// The contract with everything outside the step: between calls anything
// may write the current grid (data1: the readers, clearing, the random
// fill, a test through data, set or get_p128), so a call that goes tile by
// tile first compares it with a copy of what the last call left there (a
// call that recomputes everything needs no such look). The other grid
// (data2) belongs to the step: nothing else writes it, and the step keeps
// in it the generation before the current one, unchecked. A call with no
// tile active is that one comparison and the pointers' parity.

#include "step_rows.h"

struct life_data2;

namespace step_skip {

// Advances `cur` by n >= 1 generations. `other` is the second grid; the
// newest generation ends in `other` when n is odd, in `cur` when even.
void advance(life_data2& cur, life_data2& other, int n, int team, step_rows::RowKernel kernel);

// Forgets what the last call left, so the next call assumes nothing.
void forget();

// For tests and benchmarks: the tiles the last call found active in its
// final generation.
int last_active_tiles();

// Whether the last call ran banded blocks only (no tile generations), so
// that its time says how fast the team is on the whole torus.
bool last_call_all_banded();

}  // namespace step_skip
