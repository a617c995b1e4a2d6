#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/GameServicesTypes.h"

// Both games' progress records as one byte array for a saved game, and back:
//   {"kind":"zentak-progress","version":1,"records":{"<identifier>":"<record JSON>",...}}
// The records are the merge game's progress and board and the bricks-breaker game's
// progress and items, each in its stored JSON form. Bytes from a saved game are outside
// input: every record is read in full before anything is written.
namespace ProgressBackup {

inline constexpr size_t kMaxBytes = 8u * 1024u * 1024u;

// The records present and readable now; empty when there is none.
engine::Bytes Collect();

struct Backup {
    std::vector<std::string> identifiers;       // the records it holds
    std::vector<std::function<bool()>> writes;  // each stores one of them
};

// Nullopt, with `why`, unless `bytes` is a backup of ours whose every record reads cleanly.
std::optional<Backup> Parse(const engine::Bytes& bytes, std::string& why);

// Stores the backup's records in place of the current ones; the records it does not hold
// are removed. False when a record could not be written.
bool Apply(const Backup& backup);

}  // namespace ProgressBackup
