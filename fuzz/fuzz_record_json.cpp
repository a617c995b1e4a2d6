// The record JSON reader: every stored value kind read from arbitrary text, and what reads
// back written again (a value that loads must be storable and load the same).
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/foundation/save/AnalyticsData.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/OrderedSet.h"
#include "game/foundation/save/ProgressData.h"
#include "game/foundation/save/RecordText.h"

namespace {
template <class T>
void ReadAndRewrite(std::string_view text) {
    T value = save::EmptyValue<T>();
    save::ReadContext ctx;
    if (save::FromJsonText(text, value, ctx) != save::TextStatus::Ok) return;
    const auto again = save::ToJsonText(value);
    if (!again) __builtin_trap();  // a loaded value always has finite floats
    T back = save::EmptyValue<T>();
    save::ReadContext backCtx;
    if (save::FromJsonText(*again, back, backCtx) != save::TextStatus::Ok) __builtin_trap();
    if (save::ToJsonText(back) != again) __builtin_trap();  // one round trip is stable
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    const std::string_view text = fuzzsupport::Text(data, size);
    ReadAndRewrite<GameDataZentak>(text);
    ReadAndRewrite<GameDataBricksBreaker>(text);
    ReadAndRewrite<AnalyticsData>(text);
    ReadAndRewrite<ProgressData>(text);
    ReadAndRewrite<std::vector<BlockData>>(text);
    ReadAndRewrite<std::vector<ItemData>>(text);
    ReadAndRewrite<OrderedSet<int>>(text);
    ReadAndRewrite<engine::Vec3>(text);
    ReadAndRewrite<engine::Quat>(text);
    ReadAndRewrite<int>(text);
    ReadAndRewrite<bool>(text);
    return 0;
}
