/*
 * Turns the segments pushed so far into a readable path and puts it in front of failure and skip
 * messages.
 */
#include "game/foundation/save/ReadContext.h"

namespace save {

std::string ReadContext::Where(std::string_view what) const {
    std::string out;
    size_t owned = 0;
    for (const auto& segment : _path) {
        if (segment.index != kNoIndex) {
            out += IndexSegment(segment.index);
            continue;
        }
        // Owned texts sit in their own list in push order, so a running count finds the right one.
        const std::string_view text = segment.owned ? _owned[owned++] : segment.name;
        // A text already starting with a bracket, such as IndexSegment's "[3]", gets no dot.
        if (!out.empty() && !text.starts_with('[')) out += '.';
        out += text;
    }
    if (out.empty()) return std::string(what);
    return out + ": " + std::string(what);
}

std::string IndexSegment(size_t index) {
    std::string s(1, '[');
    s += std::to_string(index);
    s += ']';
    return s;
}

ReadStatus ReadContext::Invalid(std::string_view what) {
    if (_error.empty()) _error = Where(what);
    return ReadStatus::Invalid;
}

ReadStatus ReadContext::Skip(std::string_view what) {
    _lastSkip = Where(what);
    return ReadStatus::Skipped;
}

}  // namespace save
