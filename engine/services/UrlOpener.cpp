/*
 * Checks the form of a URL and passes it on to an open function supplied by the caller.
 * OpenUrlWith runs IsOpenableUrl first, so a refused address does not reach `open`.
 */
#include "engine/services/UrlOpener.h"

#include <cctype>

#include "engine/core/Log.h"

namespace engine {

bool IsOpenableUrl(std::string_view url, std::string& why) {
    constexpr size_t kMaxLength = 2048;
    if (url.empty()) {
        why = "the address is empty";
        return false;
    }
    if (url.size() > kMaxLength) {
        why = "the address is longer than 2048 bytes";
        return false;
    }
    for (const char ch : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) {
            why = "the address holds a space or control character";
            return false;
        }
    }
    // The scheme is the part before the first colon: a letter, then letters, digits, '+', '-' or
    // '.'. For "https:x" the colon is at 5, so characters 1 to 4 are checked; "mailto:" is refused
    // because nothing follows the colon.
    const size_t colon = url.find(':');
    bool scheme = colon != std::string_view::npos && colon > 0 &&
                  std::isalpha(static_cast<unsigned char>(url[0]));
    for (size_t i = 1; scheme && i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    if (!scheme || colon + 1 >= url.size()) {
        why = "the address has no scheme or nothing after it";
        return false;
    }
    return true;
}

bool OpenUrlWith(std::string_view url,
                 const std::function<int(const std::string&, std::string&)>& open) {
    std::string why;
    if (!IsOpenableUrl(url, why)) {
        Log::Error("URL not opened: " + why);
        return false;
    }
    const std::string text(url);
    std::string error;
    // An empty `open` counts as a failure, and with no error text the log line ends at the
    // address.
    if (!open || open(text, error) != 0) {
        Log::Warning("the system could not open " + text + (error.empty() ? "" : ": " + error));
        return false;
    }
    Log::Info("opened " + text);
    return true;
}

}  // namespace engine
