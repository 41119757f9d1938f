#pragma once
// The core's row kernel of each width, in StepKernel's order.

#include "step_control.h"
#include "step_rows.h"

inline step_rows::RowKernel core_kernel(StepKernel width) {
    constexpr step_rows::RowKernel kernels[] = {step_rows::advance_rows_sse2, step_rows::advance_rows_avx2,
                                                step_rows::advance_rows_avx512, step_rows::advance_rows_portable};
    return kernels[static_cast<int>(width)];
}
