#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/AppConfig.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Joined by appending (GCC warns wrongly about some chains of operator+).
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) out += p;
    return out;
}

std::string ManyKeys(size_t count) {
    std::string json = "{";
    for (size_t i = 0; i < count; ++i) {
        if (i) json += ',';
        json += "\"k";
        json += std::to_string(i);
        json += "\":1";
    }
    json += '}';
    return json;
}

// The settings file is outside input: it is read only up to its limits, and whatever
// is beyond them is left out with one line, never a crash or an unbounded read.
TEST(AppConfigLimits, OversizedSettingsAreBounded) {
    struct Case {
        const char* what;
        std::string json;
        const char* key;  // a key that must (or must not) be read
        bool read;
        int warnings, errors;
    };
    const std::string longName(AppConfig::kMaxKeyBytes + 1, 'n');
    const Case cases[] = {
        // what                 json                                          key  read  warn err
        {"a plain file", R"({"save_passphrase":"abc","fps":60})", "fps", true, 0, 0},
        {"too many keys", ManyKeys(AppConfig::kMaxKeys + 10), "k0", true, 1, 0},
        {"a long name", Cat({"{\"", longName, "\":1,\"b\":2}"}), "b", true, 1, 0},
        {"a long value",
         Cat({"{\"a\":\"", std::string(AppConfig::kMaxValueBytes + 1, 'v'), "\",\"b\":2}"}), "a",
         false, 1, 0},
        {"a huge file", Cat({"{\"a\":\"", std::string(AppConfig::kMaxFileBytes, 'v'), "\"}"}), "a",
         false, 0, 1},
        {"deep nesting",
         Cat({"{\"a\":", std::string(5000, '['), std::string(5000, ']'), ",\"b\":1}"}), "b", true,
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const AppConfig config = AppConfig::FromText(c.json);
        EXPECT_EQ(config.Get(c.key).has_value(), c.read);
        EXPECT_EQ(log.Count("", LogLevel::Warning) - log.Count("", LogLevel::Error), c.warnings);
        EXPECT_EQ(log.Count("", LogLevel::Error), c.errors);
    }
}

TEST(AppConfigLimits, KeysBeyondTheLimitAreNotRead) {
    const AppConfig config = AppConfig::FromText(ManyKeys(AppConfig::kMaxKeys + 10));
    size_t read = 0;
    for (size_t i = 0; i < AppConfig::kMaxKeys + 10; ++i)
        if (config.Get(Cat({"k", std::to_string(i)}))) ++read;
    EXPECT_EQ(read, AppConfig::kMaxKeys);
}

TEST(AppConfigLimits, AHugeFileIsNotRead) {
    const fs::path folder =
        fs::temp_directory_path() / ("zentak-appconfig-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "settings.json", std::ios::binary);
        out << "{\"fps\":60}";
    }
    fs::resize_file(folder / "settings.json", AppConfig::kMaxFileBytes + 1);
    LogCapture log;
    EXPECT_FALSE(AppConfig::Load(folder).Get("fps"));
    EXPECT_EQ(log.Count("larger than 64 KiB", LogLevel::Error), 1);
    fs::remove_all(folder);
}

}  // namespace
