#pragma once
// Shared pieces of the benchmark programs: the least-time reporter behind the printed
// ratios, the repetition settings and start-up with interleaved repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Keeps each workload's CPU time per iteration: the least over the repetitions (the run
// least disturbed by the rest of the machine), else the single run. Prints its table as
// plain text, so no colour code runs into the figures printed after it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                times[name] = run.GetAdjustedCPUTime();
                fromMin.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !fromMin.count(name)) {
                const auto old = times.find(name);
                const double t = run.GetAdjustedCPUTime();
                times[name] = old == times.end() ? t : std::min(old->second, t);
            }
        }
    }
    // Time of `a` over time of `b`; 0 when either is missing.
    double Ratio(const std::string& a, const std::string& b) const {
        const auto x = times.find(a), y = times.find(b);
        return x == times.end() || y == times.end() || y->second <= 0 ? 0.0 : x->second / y->second;
    }
    std::map<std::string, double> times;  // per iteration, in the benchmark's unit
    std::set<std::string> fromMin;
};

inline double Least(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Repetitions whose least time counts.
inline void Repeat(benchmark::internal::Benchmark* b, double minSeconds, int repetitions) {
    b->Unit(benchmark::kMillisecond)
        ->MinTime(minSeconds)
        ->Repetitions(repetitions)
        ->ComputeStatistics("min", Least)
        ->ReportAggregatesOnly(true);
}

// Repetitions of the workloads take turns unless the command line says otherwise, so a
// busy spell of the machine hits all of them. False on an unknown argument.
inline bool Initialize(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin() + 1, args.end(), [](const char* a) {
            return std::string_view(a).starts_with("--benchmark_enable_random_interleaving");
        }))
        args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

}  // namespace bench
