#pragma once
#include <string_view>

#include "game/foundation/save/FlatJson.h"
#include "game/foundation/save/SaveJson.h"

// A value from the JSON text of a record, as Load reads it.
namespace save {

enum class TextStatus { Ok, Empty, NotJson, Unreadable, WrongShape };

// Reads a value from JSON text. Unreadable leaves why in ctx.Error(), WrongShape in
// `shape`; dropped set elements are in ctx.Skipped() either way.
template <class T>
TextStatus FromJsonText(std::string_view text, T& out, ReadContext& ctx,
                        std::string* shape = nullptr) {
    // Our own records are read through the flat document. Whatever it declines, and
    // every value that does not read cleanly from it, is read again through the full
    // parser, so that the outcome and every message are the full parser's.
    {
        FlatJson flat;
        ReadContext quiet;
        if (flat.Parse(text) && !RecordShapeError<T>(flat.Root()) &&
            FromValue(flat.Root(), out, quiet) && quiet.Skipped().empty())
            return TextStatus::Ok;
    }
    const Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return text.empty() ? TextStatus::Empty : TextStatus::NotJson;
    if (auto why = RecordShapeError<T>(DomValue(parsed))) {
        if (shape) *shape = std::move(*why);
        return TextStatus::WrongShape;
    }
    return FromJson(parsed, out, ctx) ? TextStatus::Ok : TextStatus::Unreadable;
}

}  // namespace save
