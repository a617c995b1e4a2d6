#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace save {

// A JSON text parsed into one flat array of values: the quick way to read our own records.
// It takes a plain subset of JSON only: strings of printable ASCII without escapes, and
// numbers that fit a 64-bit integer or a finite double. Anything else, and every syntax
// error, is declined; the caller then goes to the full parser, so no text that the full
// parser would refuse (or read differently) is ever accepted here.
class FlatJson {
public:
    class Value;

    // False when declined. The text must outlive the document.
    bool Parse(std::string_view text);
    Value Root() const;  // after a successful Parse

private:
    enum class Kind : uint8_t { Null, False, True, Integer, Float, String, Array, Object };
    struct Node {
        Kind kind = Kind::Null;
        bool repeatsName = false;           // an object that has some member name twice
        uint32_t span = 1;                  // nodes of this value and everything inside it
        uint32_t children = 0;              // direct elements or members
        uint32_t keyAt = 0, keySize = 0;    // member name, within the text
        uint32_t textAt = 0, textSize = 0;  // the value as written
        // Of an object: where the next member lookup starts. Records are read in the
        // order they were written, so that is the member after the one found last.
        mutable uint32_t nextLookup = 0;
        union {
            int64_t integer = 0;
            double number;
        };
    };
    bool Scalar(const char*& p, Node& node) const;
    bool Key(const char*& p, uint32_t& at, uint32_t& size) const;
    bool NameIs(const Node& member, std::string_view name) const;
    void NoteName(uint32_t object, uint32_t keyAt, uint32_t keySize);

    struct Open {
        uint32_t at;
        uint64_t names;  // a bit per hash of each member name so far
    };

    std::string_view _text;
    std::vector<Node> _nodes;
    std::vector<Open> _open;  // containers not yet closed
};

// One value of a FlatJson document; the same calls as DomValue.
class FlatJson::Value {
public:
    bool IsObject() const { return Is(Kind::Object); }
    bool IsArray() const { return Is(Kind::Array); }
    bool IsNumber() const { return Is(Kind::Integer) || Is(Kind::Float); }
    bool IsFloat() const { return Is(Kind::Float); }
    bool IsBool() const { return Is(Kind::True) || Is(Kind::False); }
    bool IsString() const { return Is(Kind::String); }

    std::optional<int64_t> Integer() const {
        if (!Is(Kind::Integer)) return std::nullopt;
        return Data().integer;
    }
    double Number() const {
        return Is(Kind::Integer) ? static_cast<double>(Data().integer) : Data().number;
    }
    bool Bool() const { return Is(Kind::True); }
    std::string_view String() const;  // a string's content (it has no escapes)

    std::optional<Value> Member(std::string_view name) const;  // the last one of that name
    size_t Size() const { return Data().children; }            // of an array or object
    // Calls f(element) of an array in order until it returns false; false when stopped.
    template <class F>
    bool EachElement(F&& f) const {
        const uint32_t end = _at + Data().span;
        for (uint32_t at = _at + 1; at < end; at += _doc->_nodes[at].span)
            if (!f(Value(_doc, at))) return false;
        return true;
    }
    std::string Dump() const;  // the value's text as written

private:
    friend class FlatJson;
    Value(const FlatJson* doc, uint32_t at) : _doc(doc), _at(at) {}
    const FlatJson::Node& Data() const { return _doc->_nodes[_at]; }
    bool Is(Kind kind) const { return Data().kind == kind; }

    const FlatJson* _doc;
    uint32_t _at;
};

}  // namespace save
