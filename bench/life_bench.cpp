// Speed of the per-cell step and of the picture on a random world, each
// beside a yardstick measured in the same run so that the ratios hold on any
// machine.
#include "bench_worlds.h"
#include "life.h"
#include "reference_life.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kPictureBytes = 1024 * 3072;

void random_world() { load_world(BenchWorld::soup); }

void BM_PerCellStep(benchmark::State& state) {
    random_world();
    ReferenceLife world;
    world.load(*data1);
    for (auto _ : state) world.step();
    state.counters["gen/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerCellStep)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
    random_world();
    std::vector<uint8_t> picture(kPictureBytes);
    for (auto _ : state) {
        data1->draw(picture.data());
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Draw)->UseRealTime()->Unit(benchmark::kMillisecond);

// The picture drawn one bit at a time, four columns a turn, the bit found
// with a mask rotated left once per column.
void draw_per_bit(const life_data2& g, uint8_t* out) {
    static constexpr uint8_t alive[3] = {0x60, 0x60, 0x00};
    static constexpr uint8_t dead[3] = {0xFF, 0xF0, 0xF0};
    for (int row = 0; row < 1024; ++row) {
        uint32_t mask = 1;
        for (int col = 0; col < 1024; col += 4) {
            for (int k = 0; k < 4; ++k) {
                const uint8_t* colour = (g.data[life_data2::word_index(row, col + k)] & mask) ? alive : dead;
                uint8_t* pixel = out + (row * 1024 + col + k) * 3;
                pixel[0] = colour[0];
                pixel[1] = colour[1];
                pixel[2] = colour[2];
                mask = (mask << 1) | (mask >> 31);
            }
        }
    }
}

void BM_DrawPerBit(benchmark::State& state) {
    random_world();
    std::vector<uint8_t> picture(kPictureBytes);
    for (auto _ : state) {
        draw_per_bit(*data1, picture.data());
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawPerBit)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor for any draw: writing the picture's bytes at all.
void BM_Store3MiB(benchmark::State& state) {
    std::vector<uint8_t> picture(kPictureBytes);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(picture.data(), ++value, picture.size());
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Store3MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
