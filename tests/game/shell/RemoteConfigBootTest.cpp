#include <filesystem>

#include "ShellTestKit.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "tests/engine/services/LocalConfigServer.h"

namespace shelltest {
namespace {
using Mode = testsupport::LocalConfigServer::Mode;

constexpr const char* kDocument = R"({"merge_blocks_time": "0.3", "empty_block_chance": 12})";

enum class Source { Http, File };
struct Case {
    const char* name;
    Source source;
    Mode mode;          // http: how the server answers the boot that is checked
    bool fileMissing;   // file: whether the file is gone for that boot
    bool cachedBefore;  // an earlier run fetched the document from the same source
    bool expectRemote;  // the document's values are in force (fetched now or cached)
    bool expectFailureLine;
};

const Case kCases[] = {
    // name             source        mode               missing cached remote failed
    {"Served", Source::Http, Mode::Serve, false, false, true, false},
    {"Status500", Source::Http, Mode::Status500, false, false, false, true},
    {"Malformed", Source::Http, Mode::Malformed, false, false, false, true},
    {"NeverAnswers", Source::Http, Mode::NeverAnswer, false, false, false, true},
    {"FileRead", Source::File, Mode::Serve, false, false, true, false},
    {"MissingFile", Source::File, Mode::Serve, true, false, false, true},
    {"Status500Cached", Source::Http, Mode::Status500, false, true, true, true},
    {"NeverAnswersCached", Source::Http, Mode::NeverAnswer, false, true, true, true},
    {"MissingFileCached", Source::File, Mode::Serve, true, true, true, true},
};

class RemoteConfigBoot : public ShellFixture, public ::testing::WithParamInterface<Case> {
protected:
    // One app run: services, boot to the menu, quit.
    void Run(const std::string& source) {
        ConfigureServices([&](engine::RemoteConfigSettings& rc) { rc.source = source; });
        StartWorld();
        ASSERT_TRUE(BootToMenu()) << "the boot settles within the fetch timeout and goes on";
    }
};

TEST_P(RemoteConfigBoot, SettlesWithFetchedCachedOrDefaultValues) {
    const Case& c = GetParam();
    testsupport::LocalConfigServer server;
    server.SetDocument(kDocument);
    const auto file = folder.Path() / "remote.json";
    testsupport::WriteText(file, kDocument);
    const std::string source = c.source == Source::Http ? server.Url() : file.string();

    if (c.cachedBefore) {
        Run(source);
        world->RunQuitSequence();
    }
    server.SetMode(c.mode);
    if (c.fileMissing) std::filesystem::remove(file);

    engine::LogCapture log;
    Run(source);
    EXPECT_DOUBLE_EQ(RemoteConfigVariables::MergeBlocksTime(), c.expectRemote ? 0.3 : 0.1);
    EXPECT_EQ(RemoteConfigVariables::EmptyBlockChance(), c.expectRemote ? 12 : 5);
    EXPECT_EQ(log.Count("Fetch failed for unknown reason", engine::LogLevel::Warning),
              c.expectFailureLine ? 1 : 0);
    EXPECT_EQ(log.Count("remote configuration did not settle"), 0)
        << "settled by the service, not by the boot's limit";
}

INSTANTIATE_TEST_SUITE_P(Sources, RemoteConfigBoot, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace shelltest
