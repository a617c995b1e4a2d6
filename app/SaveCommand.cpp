/*
 * Checks the words of a save command and passes them to RunSaveTool, which does the work on the
 * records. List, show and decode go through unchanged once their word count fits. An encode first
 * settles whether its record is text or a file and parses it as JSON, so bad input ends here with
 * a message and status 1. The tool is given a path in either case, so text goes into a temporary
 * file that lasts for the call. Words that fit no form print the usage and give 2.
 */
#include "app/SaveCommand.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "game/foundation/save/SaveTool.h"

namespace fs = std::filesystem;

namespace app {
namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

enum class Source { Guess, Text, File };

// The parser's reason without its exception tag ("[json.exception.parse_error.101] ").
std::string WhyNotJson(std::string_view text) {
    // An empty result means the text parsed, which is what both checks in Encode test for.
    try {
        const nlohmann::json parsed = nlohmann::json::parse(text);
        return parsed.is_discarded() ? "not JSON" : std::string();
    } catch (const nlohmann::json::exception& e) {
        std::string why = e.what();
        // The first "] " closes the tag, and the two characters are erased with it. A message that
        // does not start with "[json." is returned whole.
        if (const auto tag = why.find("] "); why.starts_with("[json.") && tag != std::string::npos)
            why.erase(0, tag + 2);
        return why;
    }
}

// Looks at the first non-blank character and no further: " {oops" counts as text and fails later
// as invalid JSON, while 12 or a quoted string counts as a path and needs --json. Empty or blank
// input gives false.
bool LooksLikeJsonText(std::string_view arg) {
    const size_t first = arg.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (arg[first] == '{' || arg[first] == '[');
}

// A file that lives until the object does, holding `text`.
class TemporaryFile {
public:
    // mkstemp fills in the X's of `name` in place and creates the file, so the name is unique. The
    // path is stored before the text is written, so the destructor removes the file even when
    // writing fails.
    bool Write(std::string_view text, std::string& error) {
        std::string name = (fs::temp_directory_path() / "zentak-record-XXXXXX").string();
        const int fd = ::mkstemp(name.data());
        if (fd < 0) {
            error = "cannot make a temporary file in " + fs::temp_directory_path().string();
            return false;
        }
        ::close(fd);
        _path = name;
        std::ofstream file(_path, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing here brings out a write error, such as a full disk, that would go unnoticed if
        // the stream's destructor did the flushing.
        if (!file.flush()) {
            error = "cannot write the temporary file " + _path.string();
            return false;
        }
        return true;
    }
    ~TemporaryFile() {
        // The error_code overload reports failure without throwing, as a destructor must not
        // throw.
        std::error_code ec;
        if (!_path.empty()) fs::remove(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

int Encode(const std::string& identifier, Source source, const std::string& record,
           std::ostream& out, std::ostream& err) {
    if (source == Source::Guess) source = LooksLikeJsonText(record) ? Source::Text : Source::File;
    if (source == Source::File) {
        std::error_code ec;
        if (!fs::exists(record, ec)) {
            err << "no file '" << record
                << "' (give the record as JSON text starting with '{' or '[', as --json <text>,"
                   " or as the path of a JSON file)\n";
            return kFailed;
        }
        if (fs::is_directory(record, ec)) {
            err << "'" << record << "' is a folder, not a JSON file\n";
            return kFailed;
        }
        std::ifstream in(record, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file that could not be opened has left the stream failed. An empty file passes this
        // test and is turned down by the JSON check below.
        if (!in) {
            err << "cannot read " << record << "\n";
            return kFailed;
        }
        if (const std::string why = WhyNotJson(text.str()); !why.empty()) {
            err << record << " is not valid JSON: " << why << "\n";
            return kFailed;
        }
        return RunSaveTool({"encode", identifier, record}, out, err);
    }
    if (const std::string why = WhyNotJson(record); !why.empty()) {
        err << "the record text is not valid JSON: " << why << "\n";
        return kFailed;
    }
    // Must stay in scope until RunSaveTool has returned, since its destructor deletes the file the
    // tool reads.
    TemporaryFile file;
    std::string error;
    if (!file.Write(record, error)) {
        err << error << "\n";
        return kFailed;
    }
    return RunSaveTool({"encode", identifier, file.Path().string()}, out, err);
}

}  // namespace

std::string SaveToolUsage() {
    return R"(save tool (--data-dir D may follow; the record is read or written there):
  zentak save list                              identifiers present, with sizes
  zentak save show <identifier>                 decoded record, pretty-printed
  zentak save decode <file>                     decode a record file
  zentak save encode <identifier> <record>      write a record in the stored format; the
                                                record is JSON text when it starts with
                                                '{' or '[', else the path of a JSON file
  zentak save encode <identifier> --json TEXT   the record as JSON text (any JSON value)
  zentak save encode <identifier> --file F      the record from the JSON file F
)";
}

int RunSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage = [&err] {
        err << "usage:\n" << SaveToolUsage();
        return kUsage;
    };
    if (args.empty()) return usage();
    const std::string& command = args[0];
    if (command == "list" && args.size() == 1) return RunSaveTool(args, out, err);
    if ((command == "show" || command == "decode") && args.size() == 2)
        return RunSaveTool(args, out, err);
    if (command != "encode") return usage();
    // Excluding the two flags sends "encode id --json" with no value to the usage text instead of
    // looking for a file named "--json".
    if (args.size() == 3 && args[2] != "--json" && args[2] != "--file")
        return Encode(args[1], Source::Guess, args[2], out, err);
    if (args.size() == 4 && args[2] == "--json")
        return Encode(args[1], Source::Text, args[3], out, err);
    if (args.size() == 4 && args[2] == "--file")
        return Encode(args[1], Source::File, args[3], out, err);
    return usage();
}

}  // namespace app
