#pragma once
#include <filesystem>
#include <optional>
#include <string>

// Where the merge game's data files are: $ZENTAK_ASSETS_DIR/merge, else "assets/merge"
// next to the program or up to three folders above it, else the source tree's.
std::filesystem::path MergeAssetFolder();

// The whole file as text; nullopt with `error` set when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string& error);
