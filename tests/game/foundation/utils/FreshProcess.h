#pragma once
#include <string>
#include <utility>
#include <vector>

// Runs this test binary again as a fresh process with the given environment entries
// ("NAME=value") and returns what it wrote to stdout. Process-wide state that is made on
// first use (shared generators, counters) starts anew there.
std::string RunFreshProcess(const std::vector<std::string>& environment);
