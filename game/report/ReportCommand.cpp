/*
 * Parses the words of `zentak report`, builds the whole page in memory and then writes it to disk.
 * Options are checked first, so a usage error ends the run before the log is read or the target is
 * touched. BuildReport turns the log into totals, RenderHtml turns those into text, and a one-line
 * summary goes to `out`, while errors go to `err`.
 */
#include "game/report/ReportCommand.h"

#include <fstream>
#include <ostream>

#include "engine/core/NumberText.h"
#include "game/report/HtmlReport.h"

namespace report {

std::string ReportUsage() {
    return R"(report:
  zentak report [--out FILE] [--since DATE]
                      write the analytics log of the data folder (with its set-aside
                      files) as one HTML page, by default <data-dir>/analytics-report.html;
                      --since YYYY-MM-DD[THH:MM:SSZ] leaves out earlier lines
)";
}

int RunReportCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder,
                     std::ostream& out, std::ostream& err) {
    std::filesystem::path target = dataFolder / "analytics-report.html";
    std::optional<int64_t> since;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that is the last word has no value; it falls through to the else branch, which
        // tells it apart from an unknown word.
        const bool hasValue = i + 1 < args.size();
        if (a == "--out" && hasValue) {
            target = args[++i];
        } else if (a == "--since" && hasValue) {
            since = ParseUtcMs(args[++i]);
            if (!since) {
                err << "zentak report: --since needs a date like 2026-01-31 or "
                       "2026-01-31T12:00:00Z, not '"
                    << args[i] << "'\n";
                return 2;
            }
        } else {
            err << "zentak report: "
                << (a == "--out" || a == "--since" ? a + " needs a value"
                                                   : "unknown argument '" + a + "'")
                << "\n\n"
                << ReportUsage();
            return 2;
        }
    }
    const ReportData data = BuildReport(dataFolder / "analytics.jsonl", since);
    const std::string page = RenderHtml(data);
    std::error_code ec;
    // A bare file name has no parent to create. A failure here is left in `ec` and shows up below,
    // when the file cannot be opened.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    {
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        file << page;
        // Closing flushes the buffer, so the test below also catches a write that fails late, such
        // as on a full disk.
        file.close();
        if (!file) {
            err << "zentak report: cannot write " << target.string() << "\n";
            return 1;
        }
    }
    auto count = [](int64_t n, const char* thing) {
        return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
    };
    out << "report: " << target.string() << " (" << count(data.read.lines, "line") << " from "
        << count(static_cast<int64_t>(data.read.files.size()), "file");
    if (data.read.Damaged() > 0)
        out << ", " << count(data.read.Damaged(), "damaged line") << " skipped";
    out << ")\n";
    return 0;
}

}  // namespace report
