#pragma once
#include <string>
#include <vector>

namespace app {

// The whole program: parses the command line, prepares the data folder and settings,
// then runs the save tool, the window or the headless runner. Returns the exit status
// (0 ok, 1 failure, 2 bad command line).
int Main(const std::vector<std::string>& args);

}  // namespace app
