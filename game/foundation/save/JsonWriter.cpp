/*
 * Builds JSON text by appending to one growing buffer. Each value or name first goes through
 * BeforeValue, which decides on the comma from _afterKey and from _hasItems, one entry per open
 * container. Callers must pair Open with Close and give a Key before each value of an object;
 * neither is checked here. Floats are written with at most 7 significant digits and no exponent,
 * by the same routine for the writer and for FormatRecordFloat, so both give the same text.
 */
#include "game/foundation/save/JsonWriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace save {

namespace {
__extension__ typedef unsigned __int128 Wide;

// The significant digits of a finite, nonzero float rounded to 7 (ties to even), trailing
// zeros dropped, and the decimal exponent of the first digit.
struct Digits {
    char digits[7];
    int count = 0;
    int exponent = 0;
};

constexpr Wide PowerOfTen(int n) {
    Wide p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Exact integer arithmetic on the float's value m * 2^e. False where the numbers would
// not fit 128 bits (values below about 1e-21), which the caller then leaves to to_chars.
bool RoundedDigits(float magnitude, Digits& d) {
    // Takes the float apart into an integer m and a power of two. Normal numbers get their implied
    // top bit back; subnormal ones (biased 0) have none. For 1.0 m is 2^23, e is -23 and log2 is
    // 0.
    const auto bits = std::bit_cast<uint32_t>(magnitude);
    const int biased = static_cast<int>(bits >> 23);
    const uint32_t m = (bits & 0x7fffff) | (biased ? 1u << 23 : 0);
    const int e = biased ? biased - 150 : -149;
    const int log2 = 31 - std::countl_zero(m) + e;
    int k = (log2 * 1233) >> 12;  // floor(log2 * log10(2)): the exponent or one below it
    for (int attempt = 0; attempt < 2; ++attempt) {
        // value / 10^(k - 6) as numerator / denominator.
        const int s = k - 6;
        // At these limits the products still fit: a 24-bit m times 10^27 needs 114 bits.
        if (s < -27 || s > 32 || e < -100) return false;
        Wide num = m, den = 1;
        if (s < 0) num *= PowerOfTen(-s);
        if (e > 0) num <<= e;
        if (s > 0) den = PowerOfTen(s);
        if (e < 0) den <<= -e;
        // Below 10^7 the denominator is a power of two: a shift instead of a division.
        Wide q, twiceRest;
        if (s <= 0 && e < 0) {
            q = num >> -e;
            twiceRest = (num - (q << -e)) << 1;
        } else {
            q = num / den;
            twiceRest = 2 * (num % den);
        }
        // The guess for k was one too low. For 10.0 log2 is 3 and k 0, so q is 10,000,000; the
        // second attempt with k = 1 gives 1,000,000.
        if (q >= 10'000'000) {
            ++k;
            continue;
        }
        // Compares twice the rest with the denominator to find the half exactly. 16777215 gives q
        // = 1677721 and a rest of 5 out of 10; q is odd, so it becomes 1677722. 16777205 has the
        // even 1677720 and stays there.
        if (twiceRest > den || (twiceRest == den && (q & 1))) ++q;
        // Rounding up 9,999,999 leaves eight digits; keep seven and raise the exponent instead.
        if (q == 10'000'000) {
            q = 1'000'000;
            ++k;
        }
        auto value = static_cast<uint32_t>(q);
        for (int i = 6; i >= 0; --i, value /= 10) d.digits[i] = static_cast<char>('0' + value % 10);
        d.count = 7;
        d.exponent = k;
        return true;
    }
    return false;
}

// The same through the library: the double holds the float exactly, so this rounds the
// float's true value too.
Digits LibraryDigits(float magnitude) {
    Digits d;
    char sci[32];
    const auto r = std::to_chars(sci, sci + sizeof sci, static_cast<double>(magnitude),
                                 std::chars_format::scientific, 6);  // d.dddddde[+-]XX
    const char* p = sci;
    d.digits[d.count++] = *p++;
    for (++p; *p != 'e';) d.digits[d.count++] = *p++;
    ++p;
    // The sign is read by hand because from_chars does not accept a plus.
    const bool negativeExponent = *p++ == '-';
    std::from_chars(p, r.ptr, d.exponent);
    if (negativeExponent) d.exponent = -d.exponent;
    return d;
}

// Writes the stored form of a finite float to `out` (at least 48 bytes); returns its end.
char* PutRecordFloat(float value, char* out) {
    // Zero has no first significant digit to work from. Negative zero also ends here and loses its
    // sign.
    if (value == 0.0f) return std::copy_n("0.0", 3, out);
    if (value < 0) *out++ = '-';
    Digits d;
    if (!RoundedDigits(std::fabs(value), d)) d = LibraryDigits(std::fabs(value));
    const char* digits = d.digits;
    int count = d.count;
    const int exponent = d.exponent;
    while (count > 1 && digits[count - 1] == '0') --count;

    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        // For 0.05 the digit is 5 and the exponent -2, so one zero goes between the point and the
        // 5.
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy_n(digits, count, out);
    }
    const int whole = exponent + 1;
    // A whole number still gets ".0", so it reads back as a float: 1500 has digits "15" and whole
    // = 4, giving "1500.0".
    if (count <= whole) {
        out = std::copy_n(digits, count, out);
        out = std::fill_n(out, whole - count, '0');
        return std::copy_n(".0", 2, out);
    }
    // For 12.5 the digits are "125" and whole is 2, so the point goes after "12".
    out = std::copy_n(digits, whole, out);
    *out++ = '.';
    return std::copy_n(digits + whole, count - whole, out);
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// control characters.
bool NeedsEscape(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}
}  // namespace

std::optional<std::string> FormatRecordFloat(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buf[64];
    return std::string(buf, PutRecordFloat(value, buf));
}

void JsonWriter::Grow(size_t n) {
    // At least doubling keeps the cost of copying low over many small appends. The resize may move
    // the buffer, so pointers into it from before are void.
    _out.resize(std::max(2 * _out.size(), _size + n + 256));
}

// A value right after its name needs no comma, as Key already wrote one before the name if needed.
// Otherwise only the first item of a container goes without. At the top level nothing is written.
void JsonWriter::BeforeValue() {
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (!_hasItems.empty()) {
        if (_hasItems.back()) Put(',');
        _hasItems.back() = 1;
    }
}

void JsonWriter::Open(char bracket) {
    // Has to come before push_back, so that the comma and the mark go to the parent and not to the
    // new container.
    BeforeValue();
    Put(bracket);
    _hasItems.push_back(0);
}

void JsonWriter::Close(char bracket) {
    Put(bracket);
    _hasItems.pop_back();
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    // Set after BeforeValue, which would otherwise take the name for a value and leave out the
    // comma.
    _afterKey = true;
    if (std::none_of(name.begin(), name.end(), NeedsEscape)) {
        char* p = Room(name.size() + 3);
        *p++ = '"';
        p = std::copy(name.begin(), name.end(), p);
        *p++ = '"';
        *p++ = ':';
        Written(p);
        return;
    }
    Quoted(name);
    Put(':');
}

void JsonWriter::Int(int32_t value) {
    BeforeValue();
    constexpr size_t kMost = 11;  // "-2147483648"
    char* p = Room(kMost);
    Written(std::to_chars(p, p + kMost, value).ptr);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    const std::string_view word = value ? "true" : "false";
    Written(std::copy(word.begin(), word.end(), Room(word.size())));
}

void JsonWriter::Float(float value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        // The failure is recorded in _ok, while null keeps the text valid JSON.
        _ok = false;
        Written(std::copy_n("null", 4, Room(4)));
        return;
    }
    Written(PutRecordFloat(value, Room(48)));
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    Quoted(text);
}

// Text with nothing to escape is copied in one piece; otherwise it goes character by character.
void JsonWriter::Quoted(std::string_view text) {
    Put('"');
    const auto put = [this](std::string_view s) {
        Written(std::copy(s.begin(), s.end(), Room(s.size())));
    };
    if (std::none_of(text.begin(), text.end(), NeedsEscape)) {
        put(text);
        Put('"');
        return;
    }
    for (const char c : text) {
        switch (c) {
            case '"':
                put("\\\"");
                break;
            case '\\':
                put("\\\\");
                break;
            case '\n':
                put("\\n");
                break;
            case '\r':
                put("\\r");
                break;
            case '\t':
                put("\\t");
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    constexpr char hex[] = "0123456789abcdef";
                    put("\\u00");
                    Put(hex[(c >> 4) & 0xf]);
                    Put(hex[c & 0xf]);
                } else {
                    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays as it is.
                    Put(c);
                }
        }
    }
    Put('"');
}

}  // namespace save
