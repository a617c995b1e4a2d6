#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Where a remote value came from: nobody knows the key (empty text), the installed
// in-app default, or the activated remote document.
enum class RemoteValueSource { Static, Default, Remote };

// A remote value is text; the typed reads convert it without the C locale.
class RemoteConfigValue {
public:
    RemoteConfigValue() = default;
    RemoteConfigValue(std::string text, RemoteValueSource source)
        : _text(std::move(text)), _source(source) {}

    const std::string& StringValue() const { return _text; }
    // Decimal text (surrounding blanks allowed, "nan"/"inf" read as such); otherwise 0.
    double DoubleValue() const;
    // Integer text; a finite decimal is truncated towards zero and saturated; otherwise 0.
    int64_t LongValue() const;
    // "1", "true", "t", "yes", "y", "on" in any case → true; anything else → false.
    bool BooleanValue() const;
    RemoteValueSource Source() const { return _source; }

private:
    std::string _text;
    RemoteValueSource _source = RemoteValueSource::Static;
};

// An in-app default as the game declares it; stored by the service as its text.
using RemoteConfigDefault = std::variant<std::string, int32_t, int64_t, double, bool>;
// Defaults in declaration order.
using RemoteConfigDefaults = std::vector<std::pair<std::string, RemoteConfigDefault>>;

// The text a default is stored as: integers in decimal, doubles in their shortest exact
// form, bools as "true"/"false".
std::string ToRemoteText(const RemoteConfigDefault& value);

}  // namespace engine
