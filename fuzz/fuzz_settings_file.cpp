// The app's settings file.
#include "engine/core/AppConfig.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    const engine::AppConfig config = engine::AppConfig::FromText(fuzzsupport::Text(data, size));
    // Looks up one key after parsing, so the lookup runs on whatever the parser made of the input.
    config.Get("save_passphrase");
    return 0;
}
