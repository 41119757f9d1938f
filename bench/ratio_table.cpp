/*
 * Keeps the gen/s counter of benchmark rows while passing the runs on to a console or JSON
 * reporter, then prints ratios between them. ReportContext hands the library's streams to that
 * reporter before it writes; ReportRuns then fills samples_ and medians_ under names cut down by
 * row_name. print_ratios reads both maps through rate, so it has to come after the runs. A rate of
 * 0 stands for a row without a figure, and a ratio is printed only where its divisor is above 0.
 */
#include "ratio_table.h"

#include <cstdio>
#include <string_view>

namespace {

// The row's name without what the library appends for its settings.
std::string row_name(std::string name) {
    // Each suffix is cut up to the next slash, so what follows it stays:
    // BM_PinnedCopies/2/iterations:1/manual_time loses /manual_time first, then /iterations:1,
    // leaving BM_PinnedCopies/2.
    for (std::string_view suffix : {"/manual_time", "/real_time", "/iterations:"}) {
        const auto at = name.find(suffix);
        if (at == std::string::npos) continue;
        const auto end = name.find('/', at + 1);
        name.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return name;
}

// Ratios the step is held to; rows missing from this run are left out.
struct Target {
    const char* what;
    const char* row;
    const char* yardstick;
};
// row and yardstick are looked up in the collected maps, so they must be spelled as row_name
// leaves them, without /manual_time.
constexpr Target kTargets[] = {
    {"soup, full team / literal, team of 8", "BM_Step13/soup/team", "BM_Literal13/threads:8"},
    {"soup, one thread / literal, one thread", "BM_Step13/soup/threads:1", "BM_Literal13/threads:1"},
    {"soup, full team / independent aggregate", "BM_Step13/soup/team", "BM_IndependentAggregate/default"},
    {"settled p2, full team / soup, full team", "BM_Step13/settled_p2/team", "BM_Step13/soup/team"},
    {"settled p3 remnant, full team / soup, full team", "BM_Step13/settled_p3_remnant/team", "BM_Step13/soup/team"},
};

}  // namespace

RatioCollector::RatioCollector(const std::string& format) : console_(format == "console") {
    if (format == "json")
        display_ = std::make_unique<benchmark::JSONReporter>();
    else
        display_ = std::make_unique<benchmark::ConsoleReporter>();
}

bool RatioCollector::ReportContext(const Context& context) {
    display_->SetOutputStream(&GetOutputStream());
    display_->SetErrorStream(&GetErrorStream());
    return display_->ReportContext(context);
}

void RatioCollector::Finalize() { display_->Finalize(); }

void RatioCollector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        const auto found = run.counters.find("gen/s");
        // Failed runs and runs without the counter stay out of the tables but still reach the
        // display below.
        if (found == run.counters.end() || run.error_occurred) continue;
        const std::string row = row_name(run.run_name.str());
        // Made before the aggregate test, so a row that reports aggregates alone still has an
        // entry and print_ratios lists it.
        std::vector<double>& samples = samples_[row];
        if (run.run_type == Run::RT_Aggregate) {
            // Of the aggregates only the median is kept; a mean or deviation must not end up among
            // the samples.
            if (run.aggregate_name == "median") medians_[row] = found->second.value;
            continue;
        }
        samples.push_back(found->second.value);
    }
    display_->ReportRuns(runs);
}

double RatioCollector::rate(const std::string& row) const {
    if (const auto m = medians_.find(row); m != medians_.end()) return m->second;
    const auto s = samples_.find(row);
    // Without a median, the first repetition's figure stands for the row.
    return s == samples_.end() || s->second.empty() ? 0 : s->second.front();
}

void RatioCollector::print_ratios() const {
    std::FILE* out = console_ ? stdout : stderr;
    const double literal1 = rate("BM_Literal13/threads:1");
    const double literal8 = rate("BM_Literal13/threads:8");
    std::fprintf(out, "\n%-52s %12s %10s %10s\n", "row (median gen/s, this run)", "gen/s", "x lit/1", "x lit/8");
    // By name, whatever order the rows ran in.
    for (const auto& [row, samples] : samples_) {
        const double r = rate(row);
        std::fprintf(out, "%-52s %12.0f", row.c_str(), r);
        if (literal1 > 0) std::fprintf(out, " %10.2f", r / literal1);
        if (literal8 > 0) std::fprintf(out, " %10.2f", r / literal8);
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n");
    for (const Target& t : kTargets) {
        const double a = rate(t.row), b = rate(t.yardstick);
        if (a > 0 && b > 0) std::fprintf(out, "%-52s %8.2f\n", t.what, a / b);
    }
    // Each team size against its one thread and against as many pinned copies.
    const std::string team = "BM_SoupTeam/threads:";
    const double one = rate(team + "1");
    std::string last_team;  // the full team: the largest size that ran
    int most = 0;
    // The map sorts names as text, putting threads:16 before threads:2, so the largest size is
    // found by comparing numbers.
    for (const auto& entry : samples_)
        if (entry.first.compare(0, team.size(), team) == 0 && std::stoi(entry.first.substr(team.size())) > most) {
            most = std::stoi(entry.first.substr(team.size()));
            last_team = entry.first;
        }
    for (const auto& [row, samples] : samples_) {
        if (row.compare(0, team.size(), team) != 0) continue;
        const std::string threads = row.substr(team.size());
        // The size ties the two rows together: BM_SoupTeam/threads:4 is set against
        // BM_PinnedCopies/4.
        const double r = rate(row), copies = rate("BM_PinnedCopies/" + threads);
        // Held to: a team of two at 1.8 times one thread, the full team at
        // 0.6 of its copies.
        const char* aim = threads == "2" ? "  (aim >= 1.8)" : "";
        if (one > 0)
            std::fprintf(out, "%-52s %8.2f%s\n", ("soup, team of " + threads + " / one thread").c_str(), r / one, aim);
        if (copies > 0)
            std::fprintf(out, "%-52s %8.2f%s\n", ("soup, team of " + threads + " / " + threads + " pinned copies").c_str(),
                         r / copies, row == last_team ? "  (aim >= 0.6)" : "");
    }
}
