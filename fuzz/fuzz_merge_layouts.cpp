// The merge game's start layouts file, through its public loader.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/merge/StartBlockPlacementTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    std::string error;
    std::vector<std::string> skipped;
    ParseStartLayouts(fuzzsupport::Text(data, size), error, &skipped);
    return 0;
}
