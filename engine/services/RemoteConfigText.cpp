/*
 * Runs the service's own parsers over a text and keeps only the number of values, so an accepted
 * text holding none gives 0 rather than nullopt.
 */
#include "engine/services/RemoteConfigText.h"

#include <string>

#include "engine/services/internal/RemoteConfigCache.h"
#include "engine/services/internal/RemoteDocument.h"

namespace engine {

std::optional<size_t> ReadRemoteConfigDocumentText(std::string_view text) {
    const internal::RemoteDocument doc = internal::ParseRemoteDocument(text);
    if (!doc.ok) return std::nullopt;
    return doc.values.size();
}

std::optional<size_t> ReadRemoteConfigCacheText(std::string_view text) {
    // Required by the parser, but the reason for a refusal is dropped here.
    std::string error;
    const auto cache = internal::ParseRemoteConfigCache(text, error);
    if (!cache) return std::nullopt;
    return cache->values.size();
}

}  // namespace engine
