// A whole record file as it lies on disk: the file layer, then every record kind. Built
// twice: plain, and with ZENTAK_FUZZ_ENCRYPTED for encrypted files under the default pass
// phrase (the phrase every install starts with, and the one the seeds are made with).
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
#include "game/foundation/save/SaveSettings.h"

#ifndef ZENTAK_FUZZ_ENCRYPTED
#define ZENTAK_FUZZ_ENCRYPTED 0
#endif

namespace {
template <class T>
void Read(std::string_view json) {
    T value = save::EmptyValue<T>();
    save::ReadContext ctx;
    save::FromJsonText(json, value, ctx);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    const save::TextResult json =
        save::DecodeRecordFile(fuzzsupport::Text(data, size), ZENTAK_FUZZ_ENCRYPTED != 0,
                               SaveSettings::kDefaultPassphrase);
    if (!json.Ok()) return 0;
    Read<GameDataZentak>(json.text);
    Read<GameDataBricksBreaker>(json.text);
    Read<ProgressData>(json.text);
    Read<std::vector<BlockData>>(json.text);
    Read<std::vector<ItemData>>(json.text);
    return 0;
}
