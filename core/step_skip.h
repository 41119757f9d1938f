#pragma once
// The step that leaves alone what cannot change. It gives exactly the plain
// step's result.
//
// The contract with everything outside the step: between batches anything
// may write the current grid (data1: the readers, clearing, the random
// fill, a test through data, set or get_p128), so a batch that goes tile
// by tile first compares it with a copy of what the last batch left there
// (a batch that recomputes everything needs no such look). The other grid
// (data2) belongs to the step: nothing else writes it, and the step keeps
// in it the generation before the current one, unchecked. A batch with no
// tile active is that one comparison and the pointers' parity.

#include "step_rows.h"

struct life_data2;

namespace step_skip {

// Advances `cur` by a batch of n >= 1 generations, `other` the second grid;
// the newest ends where step() leaves it (life.h).
void advance(life_data2& cur, life_data2& other, int n, int team, step_rows::RowKernel kernel);

// Forgets what the last batch left, so the next one assumes nothing.
void forget();

// For tests and benchmarks: the tiles the last batch found active in its
// final generation.
int last_active_tiles();

// Whether the last batch ran banded blocks only (no tile generations), so
// that its time says how fast the team is on the whole torus.
bool last_batch_all_banded();

}  // namespace step_skip
