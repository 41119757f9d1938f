#pragma once
// The core's row kernel of each width: the build step() runs for it on this
// processor (null if it has none), from the core's table.

#include "step_control.h"
#include "step_kernels.h"
#include "step_rows.h"

inline step_rows::RowKernel core_kernel(StepKernel width) {
    const step_kernels::Build* build = step_kernels::build_for(width);
    return build ? build->function : nullptr;
}
