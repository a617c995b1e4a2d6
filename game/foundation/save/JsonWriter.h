#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace save {

// A float as stored: its value rounded to 7 significant decimal digits (ties to even),
// trailing zeros dropped, never an exponent, ".0" after a whole value ("1.0", "0.1",
// "10000000000.0"). Negative zero is written "0.0". nullopt for NaN and infinities.
std::optional<std::string> FormatRecordFloat(float value);

// Compact JSON text, no whitespace at all. A non-finite float marks the writer failed;
// the caller then discards the text.
class JsonWriter {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view name);  // next value is this member's

    void Int(int32_t value);
    void Bool(bool value);
    void Float(float value);
    void String(std::string_view text);

    bool Ok() const { return _ok; }
    const std::string& Text() const { return _out; }
    std::string Take() { return std::move(_out); }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Quoted(std::string_view text);

    std::string _out;
    std::vector<bool> _hasItems;  // one per open object or array
    bool _afterKey = false;
    bool _ok = true;
};

}  // namespace save
