#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// `zentak services ...`: what the local game services hold in the data folder, for
// inspection: the profiles, each leaderboard's best entries, and each profile's
// achievements and saved games. Texts of profiles and saved games are printed quoted and
// escaped.
namespace app {

std::string ServicesUsage();

// `args` are the words after "services": `--top N` entries per leaderboard (default 10).
// Returns 0 on success (also when there is no database yet), 1 when it cannot be opened,
// 2 on a usage error.
int RunServicesCommand(const std::vector<std::string>& args,
                       const std::filesystem::path& dataFolder, std::ostream& out,
                       std::ostream& err);

}  // namespace app
