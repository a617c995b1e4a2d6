/*
 * Turns the stored progress records into one JSON document and back. A single table gives each
 * record a reader and a checker: Collect runs the readers, Parse runs the checkers, and Apply
 * carries out what Parse prepared. A checker only builds the value in memory and hands back a
 * deferred write, so a document refused halfway has changed nothing in storage.
 */
#include "game/gameservices/ProgressBackup.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/RecordText.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"

namespace ProgressBackup {

namespace {

constexpr const char* kKind = "zentak-progress";
constexpr int kVersion = 1;

// One record a backup carries: how to read it now, how to check and store it from text.
struct RecordKind {
    std::string_view id;
    bool encrypt;
    std::function<std::optional<std::string>()> currentText;
    // Gives nullopt and fills the reason when the text does not read, otherwise a function that
    // stores the value already parsed.
    std::function<std::optional<std::function<bool()>>(const std::string&, std::string&)> check;
};

template <class T>
RecordKind Kind(std::string_view id, bool encrypt) {
    return {id, encrypt,
            [id, encrypt]() -> std::optional<std::string> {
                if (!SaveStorage::Exists(id)) return std::nullopt;
                // A record that exists but fails to load counts as absent and is left out of the
                // backup.
                const auto value = SaveStorage::TryLoad<T>(id, encrypt);
                return value ? save::ToJsonText(*value) : std::nullopt;
            },
            [id, encrypt](const std::string& text,
                          std::string& why) -> std::optional<std::function<bool()>> {
                T value = save::EmptyValue<T>();
                save::ReadContext ctx;
                std::string shape;
                const auto status = save::FromJsonText(text, value, ctx, &shape);
                // Skipped parts count as failure even when the status is Ok; otherwise a partly
                // read record would replace a whole one.
                if (status != save::TextStatus::Ok || !ctx.Skipped().empty()) {
                    why = std::string(id) +
                          " does not read: " + (shape.empty() ? ctx.Error() : shape);
                    return std::nullopt;
                }
                // Captures the value by copy, so the write still works after the text and the
                // parsed document are gone.
                return [id, encrypt, value] { return SaveStorage::Save(id, value, encrypt); };
            }};
}

const std::vector<RecordKind>& Kinds() {
    // Built on the first call and never changed afterwards, so pointers to its entries stay valid.
    static const std::vector<RecordKind> kinds = {
        Kind<GameDataZentak>(SaveIds::GameDataZentak, SaveIds::GameDataZentakEncrypt),
        Kind<std::vector<BlockData>>(SaveIds::ZentakBlocksData, SaveIds::ZentakBlocksDataEncrypt),
        Kind<GameDataBricksBreaker>(SaveIds::GameDataBricksBreaker,
                                    SaveIds::GameDataBricksBreakerEncrypt),
        Kind<std::vector<ItemData>>(SaveIds::BricksBreakerItemData,
                                    SaveIds::BricksBreakerItemDataEncrypt),
    };
    return kinds;
}

}  // namespace

engine::Bytes Collect() {
    nlohmann::json records = nlohmann::json::object();
    for (const RecordKind& kind : Kinds())
        if (auto text = kind.currentText()) records[std::string(kind.id)] = *text;
    // Parse refuses a document with no records, so none is produced here.
    if (records.empty()) return {};
    const nlohmann::json doc = {{"kind", kKind}, {"version", kVersion}, {"records", records}};
    const std::string text = doc.dump();
    return engine::Bytes(text.begin(), text.end());
}

std::optional<Backup> Parse(const engine::Bytes& bytes, std::string& why) {
    if (bytes.empty() || bytes.size() > kMaxBytes) {
        why = "no backup of this size";
        return std::nullopt;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which is tested
    // next.
    const auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("kind", "") != kKind) {
        why = "not a progress backup";
        return std::nullopt;
    }
    const auto version = doc.find("version");
    const auto records = doc.find("records");
    // The integer test matters because JSON numbers compare by value: 1.0 would equal 1, but is
    // refused here.
    if (version == doc.end() || !version->is_number_integer() || *version != kVersion ||
        records == doc.end() || !records->is_object() || records->empty()) {
        why = "a progress backup of another version or without records";
        return std::nullopt;
    }
    Backup backup;
    for (const auto& [id, value] : records->items()) {
        const RecordKind* kind = nullptr;
        for (const RecordKind& k : Kinds())
            if (k.id == id) kind = &k;
        // One unknown identifier or non-string value refuses the whole backup, not just that
        // entry.
        if (!kind || !value.is_string()) {
            why = "an unknown record " + id;
            return std::nullopt;
        }
        auto write = kind->check(value.get<std::string>(), why);
        if (!write) return std::nullopt;
        // Both lists grow together, so the same index in each means the same record.
        backup.identifiers.push_back(id);
        backup.writes.push_back(std::move(*write));
    }
    return backup;
}

bool Apply(const Backup& backup) {
    bool ok = true;
    // The write stands before the && so that it runs even after an earlier one failed; the other
    // order would skip the rest.
    for (const auto& write : backup.writes) ok = write() && ok;
    // Removes what the backup lacks, so old and restored progress do not mix: with two of the four
    // records held, the other two are deleted.
    for (const RecordKind& kind : Kinds()) {
        bool held = false;
        for (const std::string& id : backup.identifiers) held = held || id == kind.id;
        if (!held) ok = SaveStorage::Delete(kind.id) && ok;
    }
    if (!ok) engine::Log::Error("progress backup: a record could not be restored");
    return ok;
}

}  // namespace ProgressBackup
