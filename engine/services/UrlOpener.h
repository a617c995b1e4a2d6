#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Whether `url` may be handed to the system: a scheme ("https:", "market:", ...), at
// most 2048 bytes, no spaces or control characters. The reason goes to `why` if not.
bool IsOpenableUrl(std::string_view url, std::string& why);

// Hands a checked URL to `open` (the platform's call: 0 = handed over, else its error
// text via `error`), never to a shell, and logs the outcome. True when handed over.
bool OpenUrlWith(std::string_view url,
                 const std::function<int(const std::string& url, std::string& error)>& open);

}  // namespace engine
