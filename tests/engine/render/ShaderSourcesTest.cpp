// Which text each shader stage is built from, and the one warning when a file is passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/internal/ShaderSources.h"

namespace engine::internal {
namespace {

// The loops below run over this list, so a new stage has to be added here to be covered by them.
constexpr ShaderStage kAllStages[] = {ShaderStage::MeshVertex, ShaderStage::MeshFragment,
                                      ShaderStage::BatchVertex, ShaderStage::BatchFragment};

// Text no built-in source holds, different for every stage.
std::string FileText(ShaderStage stage) {
    return "#version 330 core\n// from the file " + std::string(ShaderFileName(stage)) + "\n";
}

// Deletes what an earlier run left before creating the folder; a stale shader file would otherwise
// count as present. Each name gets a folder of its own, so the cases do not see each other's
// files.
std::filesystem::path FreshFolder(const std::string& name) {
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / "zentak-shader-sources" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Binary mode keeps "\n" as it is on every platform, so the text read back can be compared
// exactly. The stream is a temporary that closes at the end of the statement, so the file is
// complete on return.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The pointers refer to lines held by the capture, so it must outlive them. Errors are included as
// well as warnings, which is why callers check the level separately.
std::vector<const LogCapture::Line*> Warnings(const LogCapture& log) {
    std::vector<const LogCapture::Line*> lines;
    for (const auto& line : log.Lines())
        if (line.level >= LogLevel::Warning) lines.push_back(&line);
    return lines;
}

bool Contains(const std::vector<ShaderStage>& stages, ShaderStage stage) {
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

TEST(ShaderSources, FilesThatCannotBeReadFallBackToTheBuiltInCopyWithOneWarning) {
    struct Case {
        const char* name;
        std::vector<ShaderStage> missing;
        bool unreadable;  // the missing ones are folders of that name instead of absent
    };
    const Case cases[] = {
        {"all-present", {}, false},
        {"mesh-fragment-missing", {ShaderStage::MeshFragment}, false},
        {"batch-vertex-missing", {ShaderStage::BatchVertex}, false},
        {"two-missing", {ShaderStage::MeshVertex, ShaderStage::BatchFragment}, false},
        {"all-missing",
         {ShaderStage::MeshVertex, ShaderStage::MeshFragment, ShaderStage::BatchVertex,
          ShaderStage::BatchFragment},
         false},
        {"one-is-a-folder", {ShaderStage::MeshVertex}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = FreshFolder(c.name);
        // A missing stage gets either nothing or a folder with the file's name. Such a folder
        // exists but has no text to read, and it must lead to the same fallback.
        for (const ShaderStage stage : kAllStages) {
            const auto file = folder / ShaderFileName(stage);
            if (!Contains(c.missing, stage))
                Write(file, FileText(stage));
            else if (c.unreadable)
                std::filesystem::create_directories(file);
        }

        // Starts before Load, so that a line written by loading would be caught; only Report may
        // write.
        LogCapture log;
        const ShaderSources sources = ShaderSources::Load(folder);
        EXPECT_TRUE(log.Lines().empty()) << "loading alone writes nothing";
        for (const ShaderStage stage : kAllStages) {
            const bool missing = Contains(c.missing, stage);
            EXPECT_EQ(sources.FromFile(stage), !missing) << ShaderFileName(stage);
            EXPECT_EQ(sources.Source(stage),
                      missing ? std::string(BuiltInShader(stage)) : FileText(stage))
                << ShaderFileName(stage);
        }

        sources.Report();
        const auto lines = Warnings(log);
        // With all files in place Report stays silent, and the checks for the single warning do
        // not apply.
        if (c.missing.empty()) {
            EXPECT_TRUE(log.Lines().empty());
            EXPECT_EQ(sources.Warning(), "");
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->level, LogLevel::Warning);
        EXPECT_EQ(lines[0]->text, sources.Warning());
        EXPECT_NE(lines[0]->text.find("built-in"), std::string::npos) << lines[0]->text;
        EXPECT_NE(lines[0]->text.find("missing"), std::string::npos) << lines[0]->text;
        // Checked in both directions: the warning names each file that was passed over and no file
        // that was used.
        for (const ShaderStage stage : kAllStages)
            EXPECT_EQ(lines[0]->text.find(ShaderFileName(stage)) != std::string::npos,
                      Contains(c.missing, stage))
                << ShaderFileName(stage) << " in: " << lines[0]->text;
    }
}

TEST(ShaderSources, AMissingFolderIsOneWarningNamingTheFolder) {
    // Only the parent is created, so the "shaders" folder itself does not exist.
    const auto folder = FreshFolder("no-folder") / "shaders";
    LogCapture log;
    const ShaderSources sources = ShaderSources::Load(folder);
    for (const ShaderStage stage : kAllStages) {
        EXPECT_FALSE(sources.FromFile(stage));
        EXPECT_EQ(sources.Source(stage), BuiltInShader(stage));
    }
    sources.Report();
    const auto lines = Warnings(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0]->text.find(folder.string()), std::string::npos) << lines[0]->text;
    EXPECT_NE(lines[0]->text.find("built-in"), std::string::npos) << lines[0]->text;
}

TEST(ShaderSources, FilesTheDeviceRejectsJoinTheSameSingleLine) {
    const auto folder = FreshFolder("rejected");
    // The batch vertex file is left out, so that stage is on its built-in copy, with "missing" as
    // its reason, before any rejection arrives.
    for (const ShaderStage stage : kAllStages)
        if (stage != ShaderStage::BatchVertex)
            Write(folder / ShaderFileName(stage), FileText(stage));
    ShaderSources sources = ShaderSources::Load(folder);

    // A compiler log runs over many lines; the warning keeps the first, and stays one line.
    sources.UseBuiltIn(ShaderStage::MeshFragment,
                       "it does not compile: 0:3(1): error: syntax error\n0:9(2): error: x\n");
    // A stage already on its built-in copy keeps the first reason.
    sources.UseBuiltIn(ShaderStage::BatchVertex, "it does not compile: never seen");

    EXPECT_FALSE(sources.FromFile(ShaderStage::MeshFragment));
    EXPECT_EQ(sources.Source(ShaderStage::MeshFragment), BuiltInShader(ShaderStage::MeshFragment));
    // Rejecting one stage must not move the others off their files.
    for (const ShaderStage kept : {ShaderStage::MeshVertex, ShaderStage::BatchFragment}) {
        EXPECT_TRUE(sources.FromFile(kept));
        EXPECT_EQ(sources.Source(kept), FileText(kept));
    }
    // Each call uses a fresh capture, so it counts the lines of one report only. The text is
    // copied out because the capture dies on return. If no line came, the result is an empty
    // string, and the searches that follow fail without indexing an empty vector.
    const auto reported = [&] {
        LogCapture log;
        sources.Report();
        const auto lines = Warnings(log);
        EXPECT_EQ(lines.size(), 1u);
        const std::string text = lines.empty() ? "" : lines[0]->text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        return text;
    };
    const std::string first = reported();
    for (const char* piece : {"mesh.frag (it does not compile: 0:3(1): error: syntax error)",
                              "batch.vert (it is missing)"})
        EXPECT_NE(first.find(piece), std::string::npos) << piece << " in: " << first;
    // Absent are the files still in use, the later reason for a stage that already had one, and
    // the second line of the compiler log.
    for (const char* piece : {"mesh.vert", "batch.frag", "never seen", "0:9(2)"})
        EXPECT_EQ(first.find(piece), std::string::npos) << piece << " in: " << first;

    // Two files that fail together are named together, with their reason once.
    const std::string both = "the stages do not link: error: vUv type mismatch";
    sources.UseBuiltIn(ShaderStage::MeshVertex, both);
    sources.UseBuiltIn(ShaderStage::BatchFragment, both);
    const std::string second = reported();
    EXPECT_NE(second.find("mesh.vert and batch.frag (" + both + ")"), std::string::npos) << second;
    // The first and the last place where the reason occurs are the same, so it occurs once.
    EXPECT_EQ(second.find(both), second.rfind(both)) << second;
    EXPECT_NE(second.find("mesh.frag (it does not compile"), std::string::npos) << second;
}

// Trailing blanks of each line and blank lines at the end do not change a shader.
std::string Normalised(const std::string& text) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        // On a blank line nothing is found and npos + 1 wraps to 0, so the whole line is erased.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        // Every line gets a newline, even a last one that had none. With the loop below, "a
        // \n\n\n" becomes "a\n".
        out += line + "\n";
    }
    while (out.size() > 1 && out.ends_with("\n\n")) out.pop_back();
    return out;
}

// The shaders exist twice, as files and as built-in text, so an edit to one has to be made in the
// other or this test fails.
TEST(ShaderSources, TheShippedFilesAreTheBuiltInSources) {
    const auto folder = std::filesystem::path(ZENTAK_SOURCE_DIR) / "assets" / "shaders";
    LogCapture log;
    const ShaderSources sources = ShaderSources::Load(folder);
    sources.Report();
    EXPECT_TRUE(log.Lines().empty()) << sources.Warning();
    for (const ShaderStage stage : kAllStages) {
        // Has to stop the test: after a fallback, Source would return the built-in copy and the
        // comparison below would compare it with itself.
        ASSERT_TRUE(sources.FromFile(stage)) << ShaderFileName(stage);
        EXPECT_EQ(Normalised(sources.Source(stage)), Normalised(std::string(BuiltInShader(stage))))
            << (folder / ShaderFileName(stage)) << " has drifted from its built-in copy";
    }
}

TEST(ShaderSources, StagesHaveDistinctFilesAndSources) {
    for (const ShaderStage a : kAllStages)
        for (const ShaderStage b : kAllStages) {
            if (a == b) continue;
            EXPECT_NE(ShaderFileName(a), ShaderFileName(b));
            EXPECT_NE(BuiltInShader(a), BuiltInShader(b));
        }
    // Each built-in text must open with the version line, since GLSL allows nothing but comments
    // and white space before it.
    for (const ShaderStage stage : kAllStages)
        EXPECT_TRUE(BuiltInShader(stage).starts_with("#version 330 core\n"))
            << ShaderFileName(stage);
}

// GLSL wants #version ahead of any other directive, so the define cannot simply go on top. It
// follows the version line even when a comment comes first, and a version line without a newline
// is given one. Only a source with no version line, the empty one included, gets the define at its
// start.
TEST(ShaderSources, ADefineGoesRightAfterTheVersionLine) {
    struct Case {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"#version 330 core\nvoid main() {}\n",
         "#version 330 core\n#define TEXTURED\nvoid main() {}\n"},
        {"// note\n#version 330 core\nbody\n",
         "// note\n#version 330 core\n#define TEXTURED\nbody\n"},
        {"#version 330 core", "#version 330 core\n#define TEXTURED\n"},
        {"body\n", "#define TEXTURED\nbody\n"},
        {"", "#define TEXTURED\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithDefine(c.source, "TEXTURED"), c.expected) << c.source;
}

}  // namespace
}  // namespace engine::internal
