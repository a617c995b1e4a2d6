/*
 * Parses JSON in one pass without recursion, appending a node for each value in text order, so a
 * container is followed directly by its contents. The span of a node leads past everything inside
 * it, which is how siblings are walked. While parsing, _open holds the unclosed containers,
 * innermost last, and Scalar and Key check the tokens. A Value is just a document pointer and a
 * node index, so parsing again makes earlier ones meaningless. Names and strings are read from the
 * caller's text, not copied into nodes.
 */
#include "game/foundation/save/FlatJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace save {
namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
void SkipSpace(const char*& p, const char* end) {
    while (p < end && IsSpace(*p)) ++p;
}
void SkipDigits(const char*& p, const char* end) {
    while (p < end && IsDigit(*p)) ++p;
}

// A string from its opening quote to past its closing one; declines escapes, control
// characters and anything outside ASCII (the full parser checks those).
bool PlainString(const char*& p, const char* end) {
    // Starts behind the opening quote, which the caller has already seen. Text that ends before
    // the closing quote is declined.
    for (++p; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            ++p;
            return true;
        }
        if (c < 0x20 || c >= 0x80 || c == '\\') return false;
    }
    return false;
}

// The length test keeps memcmp inside the text. Only the prefix is compared: in "truex" the word
// matches, and Parse then declines at the x.
bool Literal(const char*& p, const char* end, std::string_view word) {
    if (static_cast<size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
        return false;
    p += word.size();
    return true;
}

// The JSON number grammar; `integral` when it has neither fraction nor exponent.
bool NumberToken(const char*& p, const char* end, bool& integral) {
    // The caller must make sure that p is before end.
    if (*p == '-') ++p;
    if (p == end || !IsDigit(*p)) return false;
    // A leading zero stands alone: for "01" the token ends after the 0, and Parse declines at the
    // 1.
    if (*p == '0')
        ++p;
    else
        SkipDigits(p, end);
    integral = true;
    if (p < end && *p == '.') {
        ++p;
        if (p == end || !IsDigit(*p)) return false;
        SkipDigits(p, end);
        integral = false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !IsDigit(*p)) return false;
        SkipDigits(p, end);
        integral = false;
    }
    return true;
}
}  // namespace

// Expects p on a character that is not white space. A false result ends the whole parse, so a node
// left half filled is never read.
bool FlatJson::Scalar(const char*& p, Node& node) const {
    const char* const end = _text.data() + _text.size();
    switch (*p) {
        case '"':
            node.kind = Kind::String;
            return PlainString(p, end);
        case 't':
            node.kind = Kind::True;
            return Literal(p, end, "true");
        case 'f':
            node.kind = Kind::False;
            return Literal(p, end, "false");
        case 'n':
            node.kind = Kind::Null;
            return Literal(p, end, "null");
        default:
            break;
    }
    const char* const start = p;
    bool integral = false;
    if (!NumberToken(p, end, integral)) return false;
    // Integers beyond 64 bits and numbers beyond a double are the full parser's to judge.
    if (integral) {
        int64_t value = 0;
        // Comparing r.ptr with p makes sure the conversion used the whole token.
        // 9223372036854775808, one above the largest int64_t, gives an error code and is declined.
        const auto r = std::from_chars(start, p, value);
        node.kind = Kind::Integer;
        node.integer = value;
        return r.ec == std::errc() && r.ptr == p;
    }
    double value = 0;
    const auto r = std::from_chars(start, p, value);
    node.kind = Kind::Float;
    node.number = value;
    return r.ec == std::errc() && r.ptr == p && std::isfinite(value);
}

bool FlatJson::Key(const char*& p, uint32_t& at, uint32_t& size) const {
    const char* const end = _text.data() + _text.size();
    SkipSpace(p, end);
    if (p == end || *p != '"') return false;
    const char* const start = p;
    if (!PlainString(p, end)) return false;
    at = static_cast<uint32_t>(start + 1 - _text.data());
    // Takes off both quotes: for "ab" in quotes p has moved 4 characters and the size is 2.
    size = static_cast<uint32_t>(p - start - 2);
    SkipSpace(p, end);
    if (p == end || *p != ':') return false;
    ++p;
    return true;
}

bool FlatJson::NameIs(const Node& member, std::string_view name) const {
    return member.keySize == name.size() &&
           std::equal(name.begin(), name.end(), _text.data() + member.keyAt);
}

// Marks the open object if this name was there before. The hash bits make the exact
// comparison rare.
void FlatJson::NoteName(uint32_t object, uint32_t keyAt, uint32_t keySize) {
    // Has to run before the new member gets its node, or the walk would find the name itself. The
    // object is still open and its span not yet set, so the walk ends at the last node; the
    // earlier members are closed and have theirs. "Score" hashes to 385, which is bit 1.
    Open& open = _open.back();
    const std::string_view name = _text.substr(keyAt, keySize);
    const uint32_t hash = name.empty()
                              ? 0
                              : keySize * 7 + static_cast<unsigned char>(name.front()) * 3 +
                                    static_cast<unsigned char>(name.back());
    const uint64_t bit = uint64_t(1) << (hash % 64);
    if (open.names & bit) {
        const uint32_t end = static_cast<uint32_t>(_nodes.size());
        for (uint32_t at = object + 1; at < end; at += _nodes[at].span)
            if (NameIs(_nodes[at], name)) _nodes[object].repeatsName = true;
    }
    open.names |= bit;
}

bool FlatJson::Parse(std::string_view text) {
    // Offsets and node indexes are stored in 32 bits.
    if (text.size() >= std::numeric_limits<uint32_t>::max()) return false;
    _text = text;
    _nodes.clear();
    _open.clear();
    // Guesses a node per 8 characters, at most 65536 up front; the vector grows if there are more.
    _nodes.reserve(std::min<size_t>(text.size() / 8 + 1, 1u << 16));
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const auto offset = [begin](const char* p) { return static_cast<uint32_t>(p - begin); };
    const char* p = begin;
    uint32_t keyAt = 0, keySize = 0;  // the name of the member whose value comes next
    for (;;) {
        SkipSpace(p, end);
        if (p == end) return false;
        // Each turn of the outer loop reads the start of one value, and its container is updated
        // before emplace_back may move the nodes.
        if (!_open.empty()) {
            const uint32_t container = _open.back().at;
            ++_nodes[container].children;
            if (_nodes[container].kind == Kind::Object) NoteName(container, keyAt, keySize);
        }
        const auto at = static_cast<uint32_t>(_nodes.size());
        Node& node = _nodes.emplace_back();
        // Taking the name also clears it, so array elements and the root carry none.
        node.keyAt = std::exchange(keyAt, 0);
        node.keySize = std::exchange(keySize, 0);
        node.textAt = offset(p);
        if (*p == '{' || *p == '[') {
            const bool object = *p == '{';
            node.kind = object ? Kind::Object : Kind::Array;
            ++p;
            _open.push_back({at, 0});
            SkipSpace(p, end);
            if (p == end) return false;
            // An empty container skips this and falls into the loop below, which reads its closing
            // bracket.
            if (*p != (object ? '}' : ']')) {
                if (object && !Key(p, keyAt, keySize)) return false;
                continue;  // to its first value
            }
        } else {
            if (!Scalar(p, node)) return false;
            node.textSize = offset(p) - node.textAt;
        }
        // After a value: close what ends here, then go on to the next value, if any.
        for (;;) {
            SkipSpace(p, end);
            // With nothing open the root is complete, and only white space may have followed it.
            if (_open.empty()) return p == end;
            if (p == end) return false;
            Node& container = _nodes[_open.back().at];
            if (*p == ',') {
                ++p;
                // A comma in an object must be followed by a name, so a trailing comma is declined
                // here; in an array the bracket after it fails in Scalar.
                if (container.kind == Kind::Object && !Key(p, keyAt, keySize)) return false;
                break;
            }
            if (*p != (container.kind == Kind::Object ? '}' : ']')) return false;
            ++p;
            // Counts the container and all nodes added since. In [1,[2]] the inner array is node 2
            // of 4 and gets span 2, the outer one 4. The loop then goes on, as the closed
            // container is itself a finished value of its parent.
            container.span = static_cast<uint32_t>(_nodes.size()) - _open.back().at;
            container.textSize = offset(p) - container.textAt;
            _open.pop_back();
        }
    }
}

FlatJson::Value FlatJson::Root() const {
    return Value(this, 0);
}

std::string_view FlatJson::Value::String() const {
    return _doc->_text.substr(Data().textAt + 1, Data().textSize - 2);
}

std::optional<FlatJson::Value> FlatJson::Value::Member(std::string_view name) const {
    if (!IsObject()) return std::nullopt;
    const FlatJson& doc = *_doc;
    const Node& object = Data();
    const uint32_t first = _at + 1, end = _at + object.span;
    // With repeated names the last one counts, so every member is looked at and nextLookup is not
    // used.
    if (object.repeatsName) {
        std::optional<Value> last;
        for (uint32_t at = first; at < end; at += doc._nodes[at].span)
            if (doc.NameIs(doc._nodes[at], name)) last = Value(_doc, at);
        return last;
    }
    // Each name is there once: the first match is the one.
    const uint32_t start = object.nextLookup > first ? object.nextLookup : first;
    // Searches from the remembered place to the end, then wraps to the part before it. Reading
    // members in stored order hits on the first comparison; a missing name costs a walk over all
    // members and leaves the place as it was.
    for (const auto& [from, to] : {std::pair{start, end}, std::pair{first, start}}) {
        for (uint32_t at = from; at < to; at += doc._nodes[at].span) {
            if (!doc.NameIs(doc._nodes[at], name)) continue;
            // Written even though the method is const, so threads sharing a document need a lock
            // around lookups.
            object.nextLookup = at + doc._nodes[at].span;
            return Value(_doc, at);
        }
    }
    return std::nullopt;
}

std::string FlatJson::Value::Dump() const {
    return std::string(_doc->_text.substr(Data().textAt, Data().textSize));
}

}  // namespace save
