#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    const std::string& Text() const {
        _out.resize(_size);
        return _out;
    }
    std::string Take() {
        _out.resize(std::exchange(_size, 0));
        return std::move(_out);
    }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Quoted(std::string_view text);

    // Room for `n` more bytes at the end of the text, then Written(end) once they are
    // filled: plain stores instead of one string append per piece.
    char* Room(size_t n) {
        if (_out.size() - _size < n) Grow(n);
        return _out.data() + _size;
    }
    void Written(const char* end) { _size = static_cast<size_t>(end - _out.data()); }
    void Put(char c) {
        *Room(1) = c;
        ++_size;
    }
    void Grow(size_t n);

    mutable std::string _out;     // the text, then spare room up to its size
    size_t _size = 0;             // of the text
    std::vector<char> _hasItems;  // one per open object or array
    bool _afterKey = false;
    bool _ok = true;
};

}  // namespace save
