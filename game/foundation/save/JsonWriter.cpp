#include "game/foundation/save/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace save {

namespace {
// Writes the stored form of a finite float to `out` (at least 48 bytes); returns its end.
char* PutRecordFloat(float value, char* out) {
    if (value == 0.0f) return std::copy_n("0.0", 3, out);
    // The double holds the float exactly, so this rounds the float's true value.
    char sci[32];
    const auto r = std::to_chars(sci, sci + sizeof sci, static_cast<double>(value),
                                 std::chars_format::scientific, 6);  // [-]d.dddddde[+-]XX
    const char* p = sci;
    if (*p == '-') *out++ = *p++;
    char digits[7];
    int count = 0;
    digits[count++] = *p++;
    for (++p; *p != 'e';) digits[count++] = *p++;
    ++p;
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    std::from_chars(p, r.ptr, exponent);
    if (negativeExponent) exponent = -exponent;
    while (count > 1 && digits[count - 1] == '0') --count;

    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy_n(digits, count, out);
    }
    const int whole = exponent + 1;
    if (count <= whole) {
        out = std::copy_n(digits, count, out);
        out = std::fill_n(out, whole - count, '0');
        return std::copy_n(".0", 2, out);
    }
    out = std::copy_n(digits, whole, out);
    *out++ = '.';
    return std::copy_n(digits + whole, count - whole, out);
}

bool NeedsEscape(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}
}  // namespace

std::optional<std::string> FormatRecordFloat(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buf[64];
    return std::string(buf, PutRecordFloat(value, buf));
}

void JsonWriter::BeforeValue() {
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (!_hasItems.empty()) {
        if (_hasItems.back()) _out += ',';
        _hasItems.back() = true;
    }
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    _out += bracket;
    _hasItems.push_back(false);
}

void JsonWriter::Close(char bracket) {
    _out += bracket;
    _hasItems.pop_back();
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    Quoted(name);
    _out += ':';
    _afterKey = true;
}

void JsonWriter::Int(int32_t value) {
    BeforeValue();
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    _out.append(buf, r.ptr);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    _out += value ? "true" : "false";
}

void JsonWriter::Float(float value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        _ok = false;
        _out += "null";
        return;
    }
    char buf[64];
    _out.append(buf, PutRecordFloat(value, buf));
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    Quoted(text);
}

void JsonWriter::Quoted(std::string_view text) {
    _out += '"';
    if (std::none_of(text.begin(), text.end(), NeedsEscape)) {
        _out += text;
        _out += '"';
        return;
    }
    for (const char c : text) {
        switch (c) {
            case '"':
                _out += "\\\"";
                break;
            case '\\':
                _out += "\\\\";
                break;
            case '\n':
                _out += "\\n";
                break;
            case '\r':
                _out += "\\r";
                break;
            case '\t':
                _out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    constexpr char hex[] = "0123456789abcdef";
                    _out += "\\u00";
                    _out += hex[(c >> 4) & 0xf];
                    _out += hex[c & 0xf];
                } else {
                    _out += c;
                }
        }
    }
    _out += '"';
}

}  // namespace save
