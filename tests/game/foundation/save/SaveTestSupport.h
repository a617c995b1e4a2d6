/*
 * Shared helpers for the save tests: exact file reading and writing, hex conversion, a parser for
 * the known-answer file and a fixture that owns a temporary record folder. The fixture points the
 * process-wide storage at that folder before each test and deletes the folder afterwards. The free
 * functions do not use the fixture, so tests without a record folder can call them too.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/save/SaveStorage.h"

namespace savetest {

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string,
// just like an empty file, so check existence separately where that matters.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces existing content and writes by length, so NUL bytes survive. Parent folders are not
// created and a failed write is not reported.
inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string FromHex(std::string_view hex) {
    std::string out;
    // Written as i + 1 < size so that empty input does not wrap below zero and an odd last digit
    // is ignored: "0af" gives the single byte 0x0a.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

inline std::string ToHex(std::string_view bytes) {
    constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a negative char would give a negative index into digits. The byte
    // 0xEF splits into 14 and 15 and becomes "ef".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The known-answer file: sections "[name]" followed by "key = value" lines.
struct KnownAnswer {
    std::string section;
    // A key repeated within a section keeps its last value.
    std::map<std::string, std::string> values;
};

// A file that cannot be opened yields an empty list, not an error, so a caller that just loops
// over the result should also check that it is not empty.
inline std::vector<KnownAnswer> LoadKnownAnswers() {
    std::ifstream in(std::string(ZENTAK_FIXTURES_DIR) + "/save-crypto-known-answers.txt");
    std::vector<KnownAnswer> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // For "[abc]" the bracket is found at 4, so three characters from position 1 give
            // "abc".
            cases.push_back({line.substr(1, line.find(']') - 1), {}});
            continue;
        }
        // Splitting at the first " =" leaves later equals signs in the value, such as Base64
        // padding. For "key = v" the position is 3, the rest is " v", and one leading space is
        // removed. Lines before the first section are skipped.
        const auto eq = line.find(" =");
        if (eq == std::string::npos || cases.empty()) continue;
        std::string value = line.substr(eq + 2);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        cases.back().values[line.substr(0, eq)] = value;
    }
    return cases;
}

// Reads the file again on each call and returns the matching entries in file order.
inline std::vector<KnownAnswer> KnownAnswers(std::string_view section) {
    std::vector<KnownAnswer> out;
    for (auto& c : LoadKnownAnswers())
        if (c.section == section) out.push_back(c);
    return out;
}

// A fresh record folder per test, configured as the storage's folder.
class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterized tests have slashes in their names, which would turn one folder into nested
        // ones.
        for (char& c : name)
            if (c == '/') c = '_';
        folder = std::filesystem::temp_directory_path() /
                 ("zentak-save-" + std::to_string(::getpid()) + "-" + name);
        // A process id can be reused, so an earlier run that crashed may have left this folder
        // behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SaveStorage::Configure({.folder = folder, .passphrase = "test-phrase"});
    }
    void TearDown() override {
        std::error_code ec;
        // Restores the owner's access first, in case a test locked the folder. The error code
        // keeps clean-up from throwing.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(folder, ec);
    }
    // Joins without any check of the identifier, unlike the storage calls.
    std::filesystem::path PathOf(std::string_view id) const { return folder / std::string(id); }
    // The numbered copy of a record that did not load cleanly (1 is the oldest kept).
    std::filesystem::path DamagedOf(std::string_view id, int number = 1) const {
        return folder / (std::string(id) + ".damaged." + std::to_string(number));
    }
    // Names in the folder, for checks that nothing else was left behind.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified, so tests compare against a sorted list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};

}  // namespace savetest
