#pragma once
// The step that leaves alone what cannot change. It gives exactly the plain
// step's result; in between calls anything may write either grid, so every
// call checks the grids against copies of what the last call left (the
// check is skipped where the call recomputes everything anyway). The team
// checks while the caller computes the first tile generations; those are
// undone if the check finds a write.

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
