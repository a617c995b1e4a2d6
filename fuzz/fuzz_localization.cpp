// A language table as it lies in the localization folder, read beside a good English
// table, then looked up the ways the game does.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/Localization.h"
#include "fuzz/FuzzSupport.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("zentak-fuzz-localization-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "en.json", std::ios::binary)
            << R"({"Language.Name": "English", "Menu.Play": "Play"})";
        return dir;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog quiet;
    const auto& folder = Folder();
    std::ofstream(folder / "de.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Localization tables;
    tables.LoadFolder(folder);
    tables.Languages();
    tables.SetLanguage("de");
    tables.Translate("Menu.Play");
    tables.Translate("Language.Name");
    tables.Translate("");
    tables.NameOf("de");
    tables.SetLanguage("en");
    return 0;
}
