#pragma once
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/save/RecordText.h"
#include "game/foundation/save/SaveSettings.h"

// Turns values into record files and back: one file per identifier in the configured
// folder, compact JSON with an optional encryption. Synchronous, main thread only.
//
// Nothing here throws to the caller except an argument error for a bad identifier:
// std::invalid_argument naming "identifier" when it is empty, absolute, ".", or holds
// '/', '\\', ".." or NUL. Every other failure is logged and reported as a status or as
// the caller's default. A record that exists but does not load cleanly (unreadable,
// undecryptable, of another shape, wrong types, elements dropped) is first copied to
// "<identifier>.damaged.<n>" beside it (the original stays until the next Save). A record
// of which no copy could be made is not replaced or deleted in this run until one is.
class SaveStorage {
public:
    // Damaged copies kept per identifier; numbered from 1, the oldest dropped first.
    static constexpr int kDamagedCopies = 5;

    // Once at start-up, before any record: also removes the temporary files that saves
    // killed mid-write have left in the folder.
    static void Configure(SaveSettings settings);
    static const SaveSettings& Settings();

    // Replaces the record. False (old file kept) when the value cannot be stored, e.g. a
    // float that is not finite, or when the file system fails.
    template <class T>
    static bool Save(std::string_view identifier, const T& value, bool encrypt = false);

    // The stored value, or `defaultValue` when the record is missing or unreadable. The
    // encrypt flag must match the one the record was saved with.
    template <class T>
    static T Load(std::string_view identifier, T defaultValue, bool encrypt = false) {
        if (auto v = TryLoad<T>(identifier, encrypt)) return std::move(*v);
        return defaultValue;
    }
    // Zero default: 0, false, a zero vector or rotation, an empty set, a new record.
    template <class T>
    static T Load(std::string_view identifier) {
        return Load<T>(identifier, save::EmptyValue<T>());
    }
    // The value only if the record really loaded (missing and unreadable give nullopt,
    // with the same logging and damaged copy as Load).
    template <class T>
    static std::optional<T> TryLoad(std::string_view identifier, bool encrypt = false);

    static bool Exists(std::string_view identifier);  // a file or a folder is there
    // Removes the record; nothing to do when it is absent. False when it stays.
    static bool Delete(std::string_view identifier);

    // The file of an identifier; throws the argument error described above.
    static std::filesystem::path PathOf(std::string_view identifier);

    // The stored-form layer under the typed calls, also used by the save tool.
    static bool SaveJsonText(std::string_view identifier, std::string_view json, bool encrypt);
    // The parsed JSON of a record; nullopt when missing (warning) or unreadable (error
    // line and damaged copy).
    static std::optional<save::Json> LoadJson(std::string_view identifier, bool encrypt);

private:
    // The JSON text of a record; nullopt when missing or unreadable (reported as LoadJson).
    static std::optional<std::string> LoadText(std::string_view identifier, bool encrypt);
    static void ReportUnreadable(std::string_view identifier, std::string_view why);
    static void ReportSkipped(std::string_view identifier, const save::ReadContext& ctx);
    // Copies the record aside; the text says where, or why no copy could be made. A
    // failed copy keeps the record from being replaced until a later copy succeeds.
    static std::string KeepDamagedCopy(std::string_view identifier);
    static bool IsProtected(std::string_view identifier, std::string_view action);
    static void ReportUnstorable(std::string_view identifier, std::string_view why);
};

template <class T>
bool SaveStorage::Save(std::string_view identifier, const T& value, bool encrypt) {
    PathOf(identifier);
    std::optional<std::string> json;
    try {
        json = save::ToJsonText(value);
    } catch (const std::exception& e) {
        ReportUnstorable(identifier, e.what());
        return false;
    }
    if (!json) {
        ReportUnstorable(identifier, "it holds a float that is not finite");
        return false;
    }
    return SaveJsonText(identifier, *json, encrypt);
}

template <class T>
std::optional<T> SaveStorage::TryLoad(std::string_view identifier, bool encrypt) {
    const auto text = LoadText(identifier, encrypt);
    if (!text) return std::nullopt;
    try {
        save::ReadContext ctx;
        T value = save::EmptyValue<T>();
        std::string shape;
        switch (save::FromJsonText(*text, value, ctx, &shape)) {
            case save::TextStatus::Ok:
                ReportSkipped(identifier, ctx);
                return value;
            case save::TextStatus::Empty:
                ReportUnreadable(identifier, "the record is empty");
                return std::nullopt;
            case save::TextStatus::NotJson:
                ReportUnreadable(identifier, "the text is not valid JSON");
                return std::nullopt;
            case save::TextStatus::WrongShape:
                ReportUnreadable(identifier, "the JSON is not of this record: " + shape);
                return std::nullopt;
            case save::TextStatus::Unreadable:
                break;
        }
        ReportUnreadable(identifier, ctx.Error());
        return std::nullopt;
    } catch (const std::exception& e) {
        ReportUnreadable(identifier, e.what());
        return std::nullopt;
    }
}
