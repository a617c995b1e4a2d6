// A whole plain record file as it lies on disk: the file layer, then every record kind.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/ProgressData.h"
#include "game/foundation/save/RecordFormat.h"
#include "game/foundation/save/RecordText.h"

namespace {
template <class T>
void Read(std::string_view json) {
    // Each kind starts from its own empty value and a fresh context, so nothing is carried from
    // one read to the next.
    T value = save::EmptyValue<T>();
    save::ReadContext ctx;
    // The status is ignored, because refusing the text is a normal outcome here.
    save::FromJsonText(json, value, ctx);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    const save::TextResult json =
        save::DecodeRecordFile(fuzzsupport::Text(data, size), false, "fuzz-phrase");
    // Input the file layer refuses stops here, so the JSON readers see only text it has decoded.
    if (!json.Ok()) return 0;
    Read<GameDataZentak>(json.text);
    Read<GameDataBricksBreaker>(json.text);
    Read<ProgressData>(json.text);
    Read<std::vector<BlockData>>(json.text);
    Read<std::vector<ItemData>>(json.text);
    return 0;
}
