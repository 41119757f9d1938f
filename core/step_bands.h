#pragma once
// The banded schedule: each thread takes whole row bands of the torus and
// advances them through a block of generations in its own scratch rows, with
// a halo of one row per generation recomputed at both edges, so that the
// team meets once per block instead of once per generation.

#include "step_rows.h"
#include "step_team.h"
#include "step_tiles.h"

struct life_data2;

namespace step_bands {

constexpr int kMaxBlock = 16;  // generations between two meetings
constexpr int kMaxTeam = step_team::kMaxThreads;

// Advances `from` by a batch of n >= 1 generations with a team of up to
// `team` (1..kMaxTeam) threads, the newest ending where step() leaves it
// (life.h). Both grids are overwritten along the way.
void advance(life_data2& from, life_data2& to, int n, int team, step_rows::RowKernel kernel);

// What a tracked block leaves besides its result.
struct Tracking {
    life_data2* to_copy;         // gets the last generation, like `to`; may be null
    life_data2* previous;        // gets the generation before the last; may be null
    step_tiles::TeamMarks* reach;  // tiles the last generation's changes can
                                   // affect next
};

// One block of `gens` (2..kMaxBlock) generations from `from` into `to`;
// `from` is only read.
void advance_tracked(const life_data2& from, life_data2& to, int gens, int team, step_rows::RowKernel kernel,
                     const Tracking& tracking);

}  // namespace step_bands
