#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::internal {

using RemoteValues = std::map<std::string, std::string, std::less<>>;

struct RemoteDocument {
    bool ok = false;
    RemoteValues values;                   // key -> value text
    std::vector<std::string> skippedKeys;  // entries that were not a string, number or flag
    std::string error;                     // why it failed, for the log line
    bool timedOut = false;                 // the source gave no answer within the timeout
};

// A flat JSON object of strings, numbers and flags; anything else is an error.
RemoteDocument ParseRemoteDocument(std::string_view text);

// Reads the document from an http(s) URL or a file path ("file://" allowed). Blocks the
// calling worker thread for at most about `timeout`; gives up early when `cancel` is set.
RemoteDocument FetchRemoteDocument(const std::string& source, std::chrono::milliseconds timeout,
                                   const std::atomic<bool>& cancel);

bool IsUrlSource(std::string_view source);

}  // namespace engine::internal
