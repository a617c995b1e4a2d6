// A fetched remote-configuration document.
#include "engine/services/RemoteConfigText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    // No result is checked; what this can catch is a crash, hang or sanitizer report.
    engine::ReadRemoteConfigDocumentText(fuzzsupport::Text(data, size));
    return 0;
}
