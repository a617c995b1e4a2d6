#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// `zentak report [--out FILE] [--since DATE]`: the analytics log of the data folder as one
// HTML page.
namespace report {

// The lines of `zentak --help` that describe the command.
std::string ReportUsage();

// `args` are the words after "report" ("--data-dir" already taken out); the save storage
// is configured for `dataFolder`. The page goes to --out, else
// "<dataFolder>/analytics-report.html". Returns 0 on success, 1 when the page cannot be
// written and 2 on a usage error.
int RunReportCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder,
                     std::ostream& out, std::ostream& err);

}  // namespace report
