#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace save {

enum class ReadStatus {
    Ok,
    Skipped,  // an enumeration name we do not know: the enclosing set element is dropped
    Invalid,  // wrong JSON type, number out of range, bad date: the whole value is unreadable
};

// Where reading failed, as a member path ("BlocksData[3].Index: ...").
class ReadContext {
public:
    ReadStatus Invalid(std::string_view what);
    ReadStatus Skip(std::string_view what);
    void Push(std::string segment) { _path.push_back(std::move(segment)); }
    void Pop() { _path.pop_back(); }

    // The first failure; for a value that was skipped as a whole, why.
    const std::string& Error() const { return _error.empty() ? _lastSkip : _error; }
    const std::vector<std::string>& Skipped() const { return _skipped; }  // dropped elements
    void NoteSkipped() { _skipped.push_back(_lastSkip); }

private:
    std::string Where(std::string_view what) const;
    std::vector<std::string> _path;
    std::string _error;
    std::string _lastSkip;
    std::vector<std::string> _skipped;
};

std::string IndexSegment(size_t index);  // "[index]"

}  // namespace save
