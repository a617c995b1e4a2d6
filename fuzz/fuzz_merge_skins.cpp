// The merge game's skin file, through its public loader.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/merge/SkinAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    std::string error;
    ParseSkinAssets(fuzzsupport::Text(data, size), error);
    return 0;
}
