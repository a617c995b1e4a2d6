#include "game/foundation/utils/UniqueNumber.h"

#include <cstdint>

namespace {
// Unsigned, so passing the largest int wraps instead of overflowing.
uint32_t g_number = 0;
}  // namespace

int UniqueNumber::GetUniqueNumber() {
    return static_cast<int>(static_cast<int32_t>(g_number++));
}

void UniqueNumber::Restart(int next) {
    g_number = static_cast<uint32_t>(next);
}
