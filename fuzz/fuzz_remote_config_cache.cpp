// The remote-configuration cache file kept between runs.
#include "engine/services/RemoteConfigText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    engine::ReadRemoteConfigCacheText(fuzzsupport::Text(data, size));
    return 0;
}
