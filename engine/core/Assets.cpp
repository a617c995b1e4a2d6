/*
 * Finds the folder that holds the program's data and reads text files, reporting failures through
 * return values and messages.
 */
#include "engine/core/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

// 4 MiB, or 4194304 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxAssetBytes = 4u << 20;

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool IsFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

std::filesystem::path AssetFolder() {
    if (const char* env = std::getenv("ZENTAK_ASSETS_DIR"); env && *env) {
        const std::filesystem::path folder(env);
        if (IsFolder(folder)) return folder;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto dir = exe.parent_path();
        // Tries the program's own folder and then three parents: for /a/b/c/d/app that is d, c, b
        // and a.
        for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
            const auto folder = dir / "assets";
            if (IsFolder(folder)) return folder;
            // The root is its own parent, so climbing further would only test it again.
            if (dir == dir.parent_path()) break;
        }
    }
#ifdef ZENTAK_SOURCE_DIR
    return std::filesystem::path(ZENTAK_SOURCE_DIR) / "assets";
#else
    return "assets";
#endif
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "it is missing";
        return std::nullopt;
    }
    // On failure file_size returns the largest possible value, so this branch is taken and ec
    // picks the message.
    if (std::filesystem::file_size(file, ec) > kMaxAssetBytes || ec) {
        error = ec ? "its size cannot be read" : "it is too large";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace engine
