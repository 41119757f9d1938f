#pragma once
// How much of the machine the host took while a row ran: the `steal` column
// of /proc/stat, as a share of all processor time over the row. A figure
// taken while the host stops our processors says little about the step.

#include <benchmark/benchmark.h>

#include <cstdio>

class StealMeter {
public:
    StealMeter() : start_(read()) {}
    // Percent of all processor time stolen since construction.
    double percent() const {
        const Sample now = read();
        const double total = double(now.total - start_.total);
        return total > 0 ? 100.0 * double(now.steal - start_.steal) / total : 0.0;
    }
    void report(benchmark::State& state) const { state.counters["steal%"] = percent(); }

private:
    struct Sample {
        unsigned long long total = 0, steal = 0;
    };
    static Sample read() {
        Sample s;
        std::FILE* f = std::fopen("/proc/stat", "r");
        if (!f) return s;
        unsigned long long v[8] = {};
        if (std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                        &v[6], &v[7]) == 8) {
            for (unsigned long long x : v) s.total += x;
            s.steal = v[7];
        }
        std::fclose(f);
        return s;
    }
    Sample start_;
};
