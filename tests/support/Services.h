/*
 * Support for tests that touch files and background services. A test makes a folder, points a
 * service at it, waits for the results by pumping the main-thread queue, then reads back what was
 * written. The folder lives exactly as long as its object, so anything using the path must finish
 * first.
 */
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"

namespace testsupport {

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The counter separates two folders made by one process within the same clock tick, which
        // would otherwise share a name.
        _path = std::filesystem::temp_directory_path() /
                ("zentak_services_" + std::to_string(stamp) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        // The error_code overload reports failure without throwing, so a file that can't be
        // removed doesn't end the test run from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the same folder a second time, perhaps while the other object still uses
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Drains the main-thread queue like a frame loop until `settled` holds or `limit` passes.
inline bool DrainUntil(const std::function<bool()>& settled,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is checked before the deadline, so one that already holds returns true without
    // draining anything.
    while (!settled()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::MainThreadQueue::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every line of a JSON-lines file, parsed.
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file, std::ios::binary);
    // Blank lines are skipped, while a malformed line makes parse throw.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace testsupport
