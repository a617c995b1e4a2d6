#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace save {

enum class ReadStatus {
    Ok,
    Skipped,  // an enumeration name we do not know: the enclosing set element is dropped
    Invalid,  // wrong JSON type, number out of range, bad date: the whole value is unreadable
};

// Where reading failed, as a member path ("BlocksData[3].Index: ..."). The path is kept as
// cheap segments and only turned into text when a failure is recorded.
class ReadContext {
public:
    ReadStatus Invalid(std::string_view what);
    ReadStatus Skip(std::string_view what);
    void Push(std::string segment) {
        _owned.push_back(std::move(segment));
        _path.push_back({{}, kNoIndex, true});
    }
    // A member name that outlives the read, such as the literal names of a record.
    void PushMember(std::string_view name) { _path.push_back({name, kNoIndex, false}); }
    void PushIndex(size_t index) { _path.push_back({{}, index, false}); }
    void Pop() {
        if (_path.back().owned) _owned.pop_back();
        _path.pop_back();
    }

    // The first failure; for a value that was skipped as a whole, why.
    const std::string& Error() const { return _error.empty() ? _lastSkip : _error; }
    const std::vector<std::string>& Skipped() const { return _skipped; }  // dropped elements
    void NoteSkipped() { _skipped.push_back(_lastSkip); }
    // An element that failed as a whole is dropped alone: its failure becomes a skip.
    void NoteInvalidSkipped() {
        _skipped.push_back(std::move(_error));
        _error.clear();
    }
    // Elements left unread (beyond a loader's limit), reported as one more skip.
    void NoteDropped(std::string_view what) { _skipped.push_back(Where(what)); }

private:
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    struct Segment {
        std::string_view name;  // a borrowed member name,
        size_t index;           // or an element index,
        bool owned;             // or the next of the pushed texts
    };
    std::string Where(std::string_view what) const;
    std::vector<Segment> _path;
    std::vector<std::string> _owned;
    std::string _error;
    std::string _lastSkip;
    std::vector<std::string> _skipped;
};

std::string IndexSegment(size_t index);  // "[index]"

}  // namespace save
