#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

// The remote-configuration service's readers of outside text (a fetched document, the
// cache file), open to tools and checks. Each gives the number of values it would use, or
// nullopt when the whole text is refused.
namespace engine {

std::optional<size_t> ReadRemoteConfigDocumentText(std::string_view text);
std::optional<size_t> ReadRemoteConfigCacheText(std::string_view text);

}  // namespace engine
