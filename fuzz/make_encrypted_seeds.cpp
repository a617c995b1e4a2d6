// Writes an encrypted copy of each plain record file, under the default pass phrase, so
// the encrypted-record fuzz target starts from files the game itself would write.
//   make_encrypted_seeds OUT_DIR PLAIN_FILE...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "game/foundation/save/RecordFormat.h"
#include "game/foundation/save/SaveSettings.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_encrypted_seeds OUT_DIR PLAIN_FILE...\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path in = argv[i];
        std::ifstream file(in, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        const save::TextResult json =
            save::DecodeRecordFile(bytes, false, SaveSettings::kDefaultPassphrase);
        const save::TextResult sealed =
            json.Ok() ? save::EncodeRecordFile(json.text, true, SaveSettings::kDefaultPassphrase)
                      : json;
        if (!file || !sealed.Ok()) {
            std::cerr << in.string() << ": " << (file ? sealed.error : "cannot read") << "\n";
            ++failed;
            continue;
        }
        std::ofstream(out / in.filename(), std::ios::binary | std::ios::trunc) << sealed.text;
    }
    return failed == 0 ? 0 : 1;
}
