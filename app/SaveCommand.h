#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// `zentak save ...`: the app's front of the record tool, with the settings of the data
// folder already configured.
namespace app {

// The lines of `zentak --help` that describe the tool.
std::string SaveToolUsage();

// `args` are the words after "save". `encode <identifier> <record>` takes the record as
// JSON text when it starts with '{' or '[', else as the path of a JSON file;
// `--json <text>` and `--file <path>` say which. Returns 0 on success, 1 on failure (a
// missing file, invalid JSON, a record that does not fit its layout) and 2 on a usage error.
int RunSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
