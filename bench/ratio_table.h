#pragma once
// A console reporter that also keeps every row's gen/s and, at the end,
// prints each row against the yardsticks measured in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void print_ratios() const;

private:
    // Per row: the median over repetitions when there are several, else
    // the one figure.
    double rate(const std::string& row) const;

    std::map<std::string, std::vector<double>> samples_;  // row -> gen/s per repetition
    std::map<std::string, double> medians_;
    std::vector<std::string> order_;
};
