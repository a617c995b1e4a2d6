#include "game/foundation/save/SaveStorage.h"

#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"
#include "game/foundation/save/RecordFiles.h"
#include "game/foundation/save/RecordFormat.h"

namespace fs = std::filesystem;

namespace {
SaveSettings& CurrentSettings() {
    static SaveSettings settings;
    return settings;
}

std::string Describe(std::string_view identifier, const fs::path& path) {
    return "record '" + std::string(identifier) + "' (" + path.string() + ")";
}

fs::path DamagedPath(const fs::path& path) {
    fs::path damaged = path;
    damaged += ".damaged";
    return damaged;
}
}  // namespace

void SaveStorage::Configure(SaveSettings settings) {
    CurrentSettings() = std::move(settings);
}
const SaveSettings& SaveStorage::Settings() {
    return CurrentSettings();
}

fs::path SaveStorage::PathOf(std::string_view identifier) {
    if (identifier.empty()) throw std::invalid_argument("identifier");
    // Identifiers are plain file names: anything that could leave the folder is refused.
    if (identifier == "." || identifier.find('/') != std::string_view::npos ||
        identifier.find('\\') != std::string_view::npos ||
        identifier.find("..") != std::string_view::npos ||
        identifier.find('\0') != std::string_view::npos)
        throw std::invalid_argument("identifier: must be a plain file name");
    return CurrentSettings().folder / fs::path(std::string(identifier));
}

bool SaveStorage::SaveJsonText(std::string_view identifier, std::string_view json, bool encrypt) {
    const fs::path path = PathOf(identifier);
    try {
        const save::TextResult file =
            save::EncodeRecordFile(json, encrypt, CurrentSettings().passphrase);
        std::string error = file.error;
        if (file.Ok() && save::WriteFileAtomic(path, file.text, error)) return true;
        engine::Log::Error("SaveStorage: cannot save " + Describe(identifier, path) + ": " + error +
                           "; the previous record is kept");
    } catch (const std::exception& e) {
        engine::Log::Error("SaveStorage: cannot save " + Describe(identifier, path) + ": " +
                           e.what() + "; the previous record is kept");
    }
    return false;
}

std::optional<std::string> SaveStorage::LoadText(std::string_view identifier, bool encrypt) {
    const fs::path path = PathOf(identifier);
    try {
        std::error_code ec;
        if (!fs::exists(path, ec) && !ec) {
            engine::Log::Warning("SaveStorage: no " + Describe(identifier, path) +
                                 "; using the default");
            return std::nullopt;
        }
        save::TextResult file = save::ReadWholeFile(path);
        if (!file.Ok()) {
            ReportUnreadable(identifier, file.error);
            return std::nullopt;
        }
        save::TextResult json =
            save::DecodeRecordFile(file.text, encrypt, CurrentSettings().passphrase);
        if (!json.Ok()) {
            ReportUnreadable(identifier, json.error);
            return std::nullopt;
        }
        return std::move(json.text);
    } catch (const std::exception& e) {
        ReportUnreadable(identifier, e.what());
        return std::nullopt;
    }
}

std::optional<save::Json> SaveStorage::LoadJson(std::string_view identifier, bool encrypt) {
    const auto text = LoadText(identifier, encrypt);
    if (!text) return std::nullopt;
    try {
        save::Json parsed = save::Json::parse(*text, nullptr, false);
        if (parsed.is_discarded()) {
            ReportUnreadable(identifier,
                             text->empty() ? "the record is empty" : "the text is not valid JSON");
            return std::nullopt;
        }
        return parsed;
    } catch (const std::exception& e) {
        ReportUnreadable(identifier, e.what());
        return std::nullopt;
    }
}

void SaveStorage::ReportUnreadable(std::string_view identifier, std::string_view why) {
    const fs::path path = PathOf(identifier);
    std::string aside;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        std::string error;
        aside = save::CopyFileAtomic(path, DamagedPath(path), error)
                    ? "; a copy is kept as " + DamagedPath(path).filename().string()
                    : "; no copy could be made (" + error + ")";
    }
    engine::Log::Error("SaveStorage: cannot read " + Describe(identifier, path) + ": " +
                       std::string(why) + "; using the default" + aside);
}

void SaveStorage::ReportSkipped(std::string_view identifier, const save::ReadContext& ctx) {
    for (const auto& why : ctx.Skipped())
        engine::Log::Warning("SaveStorage: record '" + std::string(identifier) +
                             "': dropped an element (" + why + ")");
}

void SaveStorage::ReportUnstorable(std::string_view identifier, std::string_view why) {
    engine::Log::Error("SaveStorage: cannot save " + Describe(identifier, PathOf(identifier)) +
                       ": " + std::string(why) + "; the previous record is kept");
}

bool SaveStorage::Exists(std::string_view identifier) {
    std::error_code ec;
    return fs::exists(PathOf(identifier), ec);
}

bool SaveStorage::Delete(std::string_view identifier) {
    const fs::path path = PathOf(identifier);
    std::error_code ec;
    fs::remove(path, ec);
    if (!ec) return true;
    engine::Log::Error("SaveStorage: cannot delete " + Describe(identifier, path) + ": " +
                       ec.message());
    return false;
}
