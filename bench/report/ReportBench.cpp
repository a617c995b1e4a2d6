// The report over a 100 MB analytics log: the log is streamed line by line into running
// totals, so the time grows with the size and the memory stays flat. Prints
//   time report_100mb <s> s        (least of the repetitions)
//   time report_per_mb <ms> ms
//   ratio report_100mb_over_1mb <x>  (about 100 when the cost is linear)
//   memory report_peak_growth <MB> MB
// The logs go to $ZENTAK_BENCH_DIR or a temp folder and are removed afterwards.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/common/BenchMain.h"
#include "game/report/HtmlReport.h"
#include "game/report/ReportData.h"

namespace fs = std::filesystem;

namespace {
constexpr uintmax_t kMegabyte = 1024u * 1024u;

// The peak resident size in kB, as Linux reports it. It does not drop when memory is freed, so a
// difference of two readings shows only growth beyond the earlier peak.
long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Turns a count of seconds into a timestamp. Second 90061 is one day, one hour, one minute and one
// second, giving day 2 at 01:01:01. The day wraps after 28, so it stays valid for the month, but
// times start over at second 2419200.
std::string Stamp(int64_t second) {
    const int64_t day = 1 + second / 86400 % 28, h = second / 3600 % 24, m = second / 60 % 60,
                  s = second % 60;
    char text[40];
    std::snprintf(text, sizeof text, "2026-02-%02lldT%02lld:%02lld:%02lld.000Z",
                  static_cast<long long>(day), static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
    return text;
}

// Lines like a long life of the game: sessions, minute ticks, playtime, merge runs, ads.
void WriteLog(const fs::path& file, uintmax_t size) {
    // Binary mode keeps each newline a single byte, so the running count below matches the file's
    // size.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Closes the time string and opens the event's name; the tail then closes that name and opens
    // its first parameter, so a line using both must end with }]}.
    const std::string head = "\",\"kind\":\"event\",\"name\":\"";
    const std::string tail = "\",\"app_version\":\"1.0.0\",\"parameters\":[{\"name\":\"";
    uintmax_t bytes = 0;
    // Only whole lines are written, so the file passes the requested size by less than one line.
    // Content depends on i alone, which makes every run's log identical. Lines are 7 seconds
    // apart, so the dates wrap at i = 345600.
    for (int64_t i = 0; bytes < size; ++i) {
        const std::string t = Stamp(i * 7);
        std::string line;
        // Eight lines form one cycle; total_playtime takes two of them, a quarter of the log.
        // Dividing i by 8 gives a value that rises by one per cycle.
        switch (i % 8) {
            case 0:
                line = "{\"time\":\"" + t +
                       "\",\"kind\":\"user_property\",\"name\":\"session_count\",\"app_version\":"
                       "\"1.0.0\",\"value\":\"" +
                       std::to_string(i / 8) + "\"}";
                break;
            case 1:
            case 2:
                line = "{\"time\":\"" + t + head + "total_playtime" + tail +
                       "minutes_total\",\"type\":\"int32\",\"value\":" + std::to_string(i) + "}]}";
                break;
            case 3:
                line = "{\"time\":\"" + t + head + "playtime_tag_Zentak" + tail +
                       "minutes\",\"type\":\"int32\",\"value\":" + std::to_string(i / 8) + "}]}";
                break;
            case 4:
                // Scores stay below 5000 however long the log is: i = 5004 gives 4.
                line = "{\"time\":\"" + t + head + "game_over" + tail +
                       "score\",\"type\":\"int32\",\"value\":" + std::to_string(i % 5000) + "}]}";
                break;
            case 5:
                line = "{\"time\":\"" + t + head + "combo_bonus_" + std::to_string(i % 4) +
                       "\",\"app_version\":\"1.0.0\",\"parameters\":[]}";
                break;
            case 6:
                line = "{\"time\":\"" + t + head + "ads_viewed" + tail +
                       "interstitial\",\"type\":\"int32\",\"value\":" + std::to_string(i) + "}]}";
                break;
            default:
                // One line in 64 starts a new game (i = 7, 71, 135); the other lines of this case
                // are menu clicks.
                line = i % 64 == 7 ? "{\"time\":\"" + t + head + "start_new_game" + tail +
                                         "highscore\",\"type\":\"int32\",\"value\":1}]}"
                                   : "{\"time\":\"" + t + head + "click_menu_play" +
                                         "\",\"app_version\":\"1.0.0\",\"parameters\":[]}";
        }
        out << line << '\n';
        bytes += line.size() + 1;
    }
}

// One complete report: each parsed line goes straight to the builder, then the totals are finished
// and rendered. The read result is moved into Finish, so the line count is taken from the finished
// data.
int64_t ReportOnce(const fs::path& log) {
    report::ReportBuilder builder;
    auto read = report::ReadLog(log, [&](const report::LogLine& l) { builder.Add(l); });
    const auto data = builder.Finish(std::move(read), {});
    const std::string page = report::RenderHtml(data);
    benchmark::DoNotOptimize(page.data());
    return data.read.lines;
}

// Every iteration includes reading the file and starts with a fresh builder, so no totals carry
// over.
void Report(benchmark::State& state, fs::path log) {
    for (auto _ : state) benchmark::DoNotOptimize(ReportOnce(log));
}
}  // namespace

int main(int argc, char** argv) {
    const char* dir = std::getenv("ZENTAK_BENCH_DIR");
    // An empty variable counts as unset. The process id keeps simultaneous runs apart and gives
    // the final cleanup a folder of its own, leaving the chosen parent in place.
    const fs::path folder = (dir && *dir ? fs::path(dir) : fs::temp_directory_path()) /
                            ("zentak-report-bench-" + std::to_string(::getpid()));
    // Both logs have the same file name, so each needs its own folder.
    fs::create_directories(folder / "small");
    fs::create_directories(folder / "large");
    const fs::path small = folder / "small" / "analytics.jsonl";
    const fs::path large = folder / "large" / "analytics.jsonl";
    WriteLog(small, kMegabyte);
    WriteLog(large, 100 * kMegabyte);

    bench::Repeat(benchmark::RegisterBenchmark("report_1mb", Report, small), 0.2, 5);
    bench::Repeat(benchmark::RegisterBenchmark("report_100mb", Report, large), 0.1, 3);
    if (!bench::Initialize(argc, argv)) return 1;
    // Read after the logs are written, so the memory used for writing them is already in the
    // baseline.
    const long before = PeakKb();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const long after = PeakKb();
    // An extra, untimed run supplies the line count. It comes after the second peak reading so
    // that it cannot add to the reported growth.
    const int64_t lines = ReportOnce(large);

    const auto large100 = reporter.times.find("report_100mb");
    // Without a recorded time for the large log these figures are left out, while the memory line
    // is still printed.
    if (large100 != reporter.times.end()) {
        std::printf("log 100 MB, %lld lines\n", static_cast<long long>(lines));
        // Recorded times are in milliseconds: 2500 prints as 2.50 s here and 25.00 ms per MB
        // below.
        std::printf("time report_100mb %.2f s\n", large100->second / 1000.0);
        std::printf("time report_per_mb %.2f ms\n", large100->second / 100.0);
        std::printf("ratio report_100mb_over_1mb %.1f\n",
                    reporter.Ratio("report_100mb", "report_1mb"));
    }
    // Covers both benchmarks; it is 0.0 if neither exceeded the earlier peak.
    std::printf("memory report_peak_growth %.1f MB\n",
                static_cast<double>(after - before) / 1024.0);
    std::error_code ec;
    // With the error code, a failed removal does not throw, and the exit status depends only on
    // whether any lines were read.
    fs::remove_all(folder, ec);
    return lines > 0 ? 0 : 1;
}
