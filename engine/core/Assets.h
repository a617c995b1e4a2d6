#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The program's data folder: $ZENTAK_ASSETS_DIR, else "assets" next to the program or up
// to three folders above it, else the source tree's (for builds run in place).
std::filesystem::path AssetFolder();

// The whole file as text; nullopt with `error` set when it is missing, unreadable or
// larger than data files ever are.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
