#pragma once
#include <string>

#include "game/report/ReportData.h"

namespace report {

// One self-contained page: inline style and inline SVG charts, nothing fetched. Every
// text that came from the log is escaped.
std::string RenderHtml(const ReportData& data);

}  // namespace report
