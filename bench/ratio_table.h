#pragma once
// A reporter that passes every row on to the chosen display format and keeps
// each row's gen/s; at the end it prints each row against the yardsticks
// measured in the same run (to stderr when the display is JSON, so that
// it stays parseable).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class RatioCollector : public benchmark::BenchmarkReporter {
public:
    // format: "json", or anything else for the console.
    explicit RatioCollector(const std::string& format);

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    void print_ratios() const;

private:
    // Per row: the median over repetitions when there are several, else
    // the one figure.
    double rate(const std::string& row) const;

    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    bool console_;
    std::map<std::string, std::vector<double>> samples_;  // row -> gen/s per repetition
    std::map<std::string, double> medians_;
};
