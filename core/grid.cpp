#include "life.h"

#include <cstdlib>
#include <ctime>
#include <cstring>

namespace {
// On whole cache lines: the step's team gives each thread whole lines of
// four rows, so that no two threads write one line; the type itself only
// needs 16 bytes.
alignas(64) life_data2 _data1;
alignas(64) life_data2 _data2;
}  // namespace

life_data2* data1 = &_data1;
life_data2* data2 = &_data2;

void init() { std::srand(static_cast<unsigned>(std::clock())); }

void life_data2::set_clear() { std::memset(data, 0, sizeof data); }

void life_data2::set_random() {
    // glibc's rand() yields 31 bits; keep the 15 that each draw stands for,
    // or the three draws overlap and bias the world towards live cells.
    auto draw15 = [] { return static_cast<uint32_t>(std::rand()) & 0x7FFFu; };
    for (uint32_t& word : data) {
        const uint32_t r1 = draw15();
        const uint32_t r2 = draw15();
        const uint32_t r3 = draw15();
        word = ((r1 << 15 | r2) << 15) | r3;
    }
}
