/*
 * Prints, decodes, writes and lists record files from the command line. RunSaveTool picks the
 * command by name and word count and turns exceptions into exit codes, so the commands can let
 * them pass. Show and Encode look the identifier up in SaveIds: a known one fixes the encryption
 * flag and, through WithValueType, the C++ type the JSON is checked against, while an unknown one
 * is handled as bare JSON. Folder and pass phrase come from SaveStorage::Settings, which must be
 * configured before the call.
 */
#include "game/foundation/save/SaveTool.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "game/foundation/save/AnalyticsData.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/ProgressData.h"
#include "game/foundation/save/RecordFiles.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"

namespace fs = std::filesystem;

namespace {
constexpr int kOk = 0, kFailed = 1, kUsage = 2;

constexpr const char* kUsageText =
    "usage: zentak save show <identifier>\n"
    "       zentak save decode <file>\n"
    "       zentak save encode <identifier> <json-file>\n"
    "       zentak save list\n";

// Carries a type as an empty value, so a generic lambda can recover it with decltype(tag)::Type
// without a T being built.
template <class T>
struct Tag {
    using Type = T;
};

// Calls f(Tag<T>{}) with the value type stored under that kind of identifier.
template <class F>
auto WithValueType(SaveIds::Kind kind, F&& f) {
    using K = SaveIds::Kind;
    // f is instantiated for every case, so its result type must be the same in all of them. A kind
    // that matches no case falls out of the switch to the throw, which RunSaveTool turns into exit
    // code 1.
    switch (kind) {
        case K::ZentakProgress:
            return f(Tag<GameDataZentak>{});
        case K::BlockSet:
            return f(Tag<std::vector<BlockData>>{});
        case K::IntegerSet:
            return f(Tag<IntSet>{});
        case K::BricksBreakerProgress:
            return f(Tag<GameDataBricksBreaker>{});
        case K::ItemSet:
            return f(Tag<std::vector<ItemData>>{});
        case K::Analytics:
            return f(Tag<AnalyticsData>{});
        case K::OldProgress:
            return f(Tag<ProgressData>{});
        case K::Vector3:
            return f(Tag<engine::Vec3>{});
        case K::Quaternion:
            return f(Tag<engine::Quat>{});
        case K::Int:
            return f(Tag<int>{});
        case K::Flag:
            return f(Tag<bool>{});
    }
    throw std::logic_error("unknown record kind");
}

// Why the JSON does not fit the identifier's value type; empty when it fits.
std::string LayoutProblem(const SaveIds::Entry& entry, const save::Json& json) {
    // Reads into a scratch value that is thrown away; only success counts. Elements the read skips
    // are not reported here, unlike in Encode.
    return WithValueType(entry.kind, [&](auto tag) {
        typename decltype(tag)::Type value = save::EmptyValue<typename decltype(tag)::Type>();
        save::ReadContext ctx;
        return save::FromJson(json, value, ctx) ? std::string() : ctx.Error();
    });
}

struct Decoded {
    std::string json;  // valid JSON text
    std::string error;
};

Decoded DecodeAs(std::string_view file, bool encrypt) {
    save::TextResult text =
        save::DecodeRecordFile(file, encrypt, SaveStorage::Settings().passphrase);
    if (!text.Ok()) return {{}, text.error};
    // Checking the syntax here lets callers parse the result without a further test, and lets
    // DecodeEither reject a wrong guess whose output is not JSON.
    if (!save::Json::accept(text.text)) return {{}, "the text is not valid JSON"};
    return {std::move(text.text), {}};
}

// Plain first, then encrypted; the error names both attempts when neither works.
Decoded DecodeEither(std::string_view file) {
    Decoded plain = DecodeAs(file, false);
    if (plain.error.empty()) return plain;
    Decoded encrypted = DecodeAs(file, true);
    if (encrypted.error.empty()) return encrypted;
    encrypted.error = "as plain: " + plain.error + "; as encrypted: " + encrypted.error;
    return encrypted;
}

// Members in stored order, two spaces of indent.
std::string Pretty(const std::string& json) {
    // ordered_json is what keeps the stored order; the default nlohmann::json object sorts members
    // by name. parse throws on invalid text, so pass only text that DecodeAs has accepted.
    return nlohmann::ordered_json::parse(json).dump(2);
}

int Show(const std::string& identifier, std::ostream& out, std::ostream& err) {
    const fs::path path = SaveStorage::PathOf(identifier);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        err << "no record '" << identifier << "' at " << path.string() << "\n";
        return kFailed;
    }
    const save::TextResult file = save::ReadWholeFile(path);
    if (!file.Ok()) {
        err << "cannot read " << path.string() << ": " << file.error << "\n";
        return kFailed;
    }
    const SaveIds::Entry* entry = SaveIds::Find(identifier);
    // A known identifier is decoded only with the flag of its entry; trying both forms is left for
    // identifiers where nothing says how the record was stored.
    const Decoded d = entry ? DecodeAs(file.text, entry->encrypt) : DecodeEither(file.text);
    if (!d.error.empty()) {
        err << "cannot decode " << path.string() << ": " << d.error << "\n";
        return kFailed;
    }
    // Printed before the layout check, so a record that does not fit can still be seen; the exit
    // code is then 1 although the JSON went to out.
    out << Pretty(d.json) << "\n";
    if (entry) {
        if (const std::string problem = LayoutProblem(*entry, save::Json::parse(d.json));
            !problem.empty()) {
            err << "the record does not fit its layout (" << problem
                << "); the game would load the default\n";
            return kFailed;
        }
    }
    return kOk;
}

// Takes a file path, not an identifier, so the file may lie outside the save folder. With no entry
// to consult, it tries both forms and checks no layout.
int Decode(const std::string& fileName, std::ostream& out, std::ostream& err) {
    const save::TextResult file = save::ReadWholeFile(fileName);
    if (!file.Ok()) {
        err << "cannot read " << fileName << ": " << file.error << "\n";
        return kFailed;
    }
    const Decoded d = DecodeEither(file.text);
    if (!d.error.empty()) {
        err << "cannot decode " << fileName << ": " << d.error << "\n";
        return kFailed;
    }
    out << Pretty(d.json) << "\n";
    return kOk;
}

int Encode(const std::string& identifier, const std::string& jsonFile, std::ostream& out,
           std::ostream& err) {
    // Comes first so that a bad identifier throws before the input file is read.
    const fs::path path = SaveStorage::PathOf(identifier);
    const save::TextResult file = save::ReadWholeFile(jsonFile);
    if (!file.Ok()) {
        err << "cannot read " << jsonFile << ": " << file.error << "\n";
        return kFailed;
    }
    const save::TextResult text = save::DecodeRecordFile(file.text, false, {});
    if (!save::Json::accept(text.text)) {
        err << jsonFile << " is not valid JSON\n";
        return kFailed;
    }
    const SaveIds::Entry* entry = SaveIds::Find(identifier);
    bool saved = false;
    // Without an entry there is no type to check against: the JSON is stored plain and compact,
    // with its members in input order.
    if (entry) {
        const save::Json json = save::Json::parse(text.text);
        // Through the value type, so the file holds exactly what the game would write.
        saved = WithValueType(entry->kind, [&](auto tag) {
            using T = typename decltype(tag)::Type;
            T value = save::EmptyValue<T>();
            save::ReadContext ctx;
            if (!save::FromJson(json, value, ctx)) {
                err << "the JSON does not fit the layout of '" << identifier << "' ("
                    << SaveIds::KindName(entry->kind) << "): " << ctx.Error() << "\n";
                return false;
            }
            // Skipped elements are only reported; the record is still written, without them.
            for (const auto& why : ctx.Skipped()) err << "dropped an element: " << why << "\n";
            return SaveStorage::Save(identifier, value, entry->encrypt);
        });
        if (!saved) return kFailed;
    } else if (!SaveStorage::SaveJsonText(identifier,
                                          nlohmann::ordered_json::parse(text.text).dump(), false)) {
        return kFailed;
    }
    std::error_code ec;
    // On error file_size returns the largest uintmax_t, so the report prints 0 instead; the record
    // is already written and the command still succeeds.
    const auto size = fs::file_size(path, ec);
    out << "wrote " << path.string() << " (" << (entry && entry->encrypt ? "encrypted" : "plain")
        << ", " << (ec ? 0 : size) << " bytes)\n";
    return kOk;
}

bool LooksLikeRecord(const std::string& name) {
    // Must come first: a temporary name that also holds '@' or ".damaged." would pass the test
    // below.
    if (save::IsTemporaryName(name)) return false;
    return SaveIds::Find(name) || name.find('@') != std::string::npos ||
           name.find(".damaged.") != std::string::npos;
}

int List(std::ostream& out, std::ostream& err) {
    const fs::path folder = SaveStorage::Settings().folder;
    std::error_code ec;
    // An empty folder setting means the working directory. ec covers only the opening; an error
    // while stepping through the entries throws and ends in RunSaveTool with exit code 1.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) {
        err << "cannot list " << folder.string() << ": " << ec.message() << "\n";
        return kFailed;
    }
    std::vector<std::pair<std::string, uintmax_t>> records;
    for (const auto& e : it) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file(ec) || !LooksLikeRecord(name)) continue;
        records.emplace_back(name, e.file_size(ec));
    }
    // Directory order is unspecified; sorting by name makes the output repeatable.
    std::sort(records.begin(), records.end());
    for (const auto& [name, size] : records) {
        out << name << "\t" << size << " bytes";
        if (const SaveIds::Entry* entry = SaveIds::Find(name))
            out << "\t" << SaveIds::KindName(entry->kind) << (entry->encrypt ? ", encrypted" : "");
        out << "\n";
    }
    return kOk;
}
}  // namespace

int RunSaveTool(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = argsIn;
    if (!args.empty() && args.front() == "save") args.erase(args.begin());
    const auto usage = [&err] {
        err << kUsageText;
        return kUsage;
    };
    // Guards args[0] below. From there on args must not change, since command refers into it.
    if (args.empty()) return usage();
    const std::string& command = args[0];
    try {
        // The sizes count the command word itself, so encode with its two operands is 3. A known
        // command with the wrong number of words matches no line and falls through to the usage
        // text.
        if (command == "show" && args.size() == 2) return Show(args[1], out, err);
        if (command == "decode" && args.size() == 2) return Decode(args[1], out, err);
        if (command == "encode" && args.size() == 3) return Encode(args[1], args[2], out, err);
        if (command == "list" && args.size() == 1) return List(out, err);
    } catch (const std::invalid_argument& e) {
        err << "bad identifier (" << e.what() << ")\n";
        return kUsage;
    } catch (const std::exception& e) {
        err << "save " << command << " failed: " << e.what() << "\n";
        return kFailed;
    }
    return usage();
}
