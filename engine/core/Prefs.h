#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The persistent key-value store (int, float, string) in "<data folder>/prefs.sqlite".
// Every write is committed at once, so nothing set is lost to a crash. Reads of a
// missing key (or one of another type) return the given default.
class Prefs {
public:
    // Opens (creating if needed) the store in `folder`; false with a log line on failure,
    // after which the store works in memory only.
    static bool Open(const std::filesystem::path& folder);
    static void Close();
    static bool IsOpen();

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are already durable; kept for callers that ask for it.
    static void Save() {}
};

}  // namespace engine
