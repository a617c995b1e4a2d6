#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "game/foundation/save/RecordFormat.h"

// File access of the save storage. Errors come back as text, never as exceptions.
namespace save {

inline constexpr size_t kMaxRecordBytes = 16u << 20;  // larger files are not records

// The whole file; fails for a folder, a device or pipe, a file over `maxBytes`, or any
// read error.
TextResult ReadWholeFile(const std::filesystem::path& path, size_t maxBytes = kMaxRecordBytes);

// Replaces `path` so that a crash at any moment leaves either the old or the new file:
// a temporary file in the same folder is written and synced, renamed over `path`, and the
// folder is synced. Creates the folder first. On failure the old file is untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Copies `from` over `to` the same way (any size).
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string& error);

// True for the temporary files WriteFileAtomic leaves behind when it is killed.
bool IsTemporaryName(std::string_view fileName);

}  // namespace save
