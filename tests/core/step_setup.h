#pragma once
// The ways step() can be run: each kernel width, team size and skipping
// choice, selected for one test and restored after it.

#include "step_control.h"
#include "step_kernels.h"

#include <ostream>
#include <string>
#include <tuple>

inline void PrintTo(StepKernel kind, std::ostream* os) { *os << step_kernel_name(kind); }

// Every kernel width the core has built; a processor may still lack some.
inline constexpr auto& kKernels = step_kernels::kKinds;

// (kernel, threads, skipping); 0 threads is the full team.
using StepConfig = std::tuple<StepKernel, int, bool>;

class StepSetup {
public:
    explicit StepSetup(const StepConfig& config) : before_(step_kernel()) {
        const auto [kind, threads, skipping] = config;
        supported_ = set_step_kernel(kind);
        set_step_threads(threads);
        set_step_skipping(skipping);
    }
    ~StepSetup() {
        set_step_kernel(before_);
        set_step_threads(0);
        set_step_skipping(true);
    }
    bool supported() const { return supported_; }

private:
    StepKernel before_;
    bool supported_ = false;
};

inline std::string config_name(const StepConfig& config) {
    const auto [kind, threads, skipping] = config;
    return std::string(step_kernel_name(kind)) + "_" +
           (threads ? std::to_string(threads) + "threads" : "fullteam") + (skipping ? "_skipping" : "_plain");
}
