/*
 * Checks that input scripts are parsed strictly, loaded only from suitable files, and reproduced
 * by the recorder. A table of broken texts goes through the parser, each paired with a piece of
 * the message it must cause, while other tests read good scripts back field by field. The last
 * test feeds a script into the shared Input state frame by frame, records it, parses the recording
 * and feeds that in turn, comparing every frame. Because Input is shared by the whole process,
 * each run there starts with a reset.
 */
#include "engine/platform/headless/InputScript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/headless/InputRecorder.h"
#include "tests/support/Services.h"

namespace {

using engine::InputScript;
using engine::ScriptEvent;

// One refused script. The expected text is only a part of the message, so the wording around it
// may change without touching the table.
struct BadScript {
    const char* name;
    const char* json;
    const char* errorContains;
};

// Every field with a wrong type, every number out of range, and shapes that are not scripts.
const BadScript kBadScripts[] = {
    {"not_json", "[{", "not valid JSON"},
    {"not_a_list", "5", "JSON list"},
    {"event_not_object", "[3]", "event 0: each event must be an object"},
    {"type_missing", R"([{"t":0}])", "\"type\" must be a text"},
    {"type_number", R"([{"t":0,"type":5}])", "\"type\" must be a text"},
    {"type_unknown", R"([{"t":0,"type":"jump"}])", "unknown type \"jump\""},
    {"t_missing", R"([{"type":"down","x":1,"y":1}])", "\"t\" must be a time"},
    {"t_text", R"([{"t":"1","type":"down","x":1,"y":1}])", "\"t\" must be a time"},
    {"t_negative", R"([{"t":-0.5,"type":"down","x":1,"y":1}])", "\"t\" must be a time"},
    {"t_huge", R"([{"t":1e30,"type":"down","x":1,"y":1}])", "\"t\" must be a time"},
    // A number beyond a double is not JSON to the reader: refused before any field is read.
    {"t_overflowing", R"([{"t":1e400,"type":"down","x":1,"y":1}])", "not valid JSON"},
    {"t_null", R"([{"t":null,"type":"down","x":1,"y":1}])", "\"t\" must be a time"},
    {"x_missing", R"([{"t":0,"type":"down","y":1}])", "numbers \"x\" and \"y\""},
    {"x_text", R"([{"t":0,"type":"down","x":"1","y":1}])", "numbers \"x\" and \"y\""},
    {"y_flag", R"([{"t":0,"type":"move","x":1,"y":true}])", "numbers \"x\" and \"y\""},
    {"x_huge", R"([{"t":0,"type":"up","x":1e30,"y":1}])", "numbers \"x\" and \"y\""},
    {"y_overflowing", R"([{"t":0,"type":"up","x":1,"y":-1e400}])", "not valid JSON"},
    {"t_nan_text", R"([{"t":"NaN","type":"down","x":1,"y":1}])", "\"t\" must be a time"},
    {"x_infinity_text", R"([{"t":0,"type":"down","x":"Infinity","y":1}])", "numbers \"x\""},
    {"id_text", R"([{"t":0,"type":"down","x":1,"y":1,"id":"abc"}])", "\"id\" must be"},
    {"id_huge", R"([{"t":0,"type":"down","x":1,"y":1,"id":1e30}])", "\"id\" must be"},
    {"id_fraction", R"([{"t":0,"type":"down","x":1,"y":1,"id":1.5}])", "\"id\" must be"},
    {"id_negative", R"([{"t":0,"type":"down","x":1,"y":1,"id":-1}])", "\"id\" must be"},
    {"id_too_many", R"([{"t":0,"type":"down","x":1,"y":1,"id":64}])", "\"id\" must be"},
    {"key_number", R"([{"t":0,"type":"key","key":5}])", "needs a text \"key\""},
    {"key_missing", R"([{"t":0,"type":"keydown"}])", "needs a text \"key\""},
    {"key_unknown", R"([{"t":0,"type":"keyup","key":"Hyper"}])", "unknown key \"Hyper\""},
    {"field_unknown", R"([{"t":0,"type":"key","key":"A","x":1}])", "unknown field \"x\""},
    {"second_event_bad", R"([{"t":0,"type":"key","key":"A"},{"t":"x","type":"key"}])", "event 1:"},
    {"recording_without_events", R"({"seed":1})", "needs a list \"events\""},
    {"recording_seed_text", R"({"seed":"1","events":[]})", "\"seed\" must be"},
    {"recording_seed_negative", R"({"seed":-1,"events":[]})", "\"seed\" must be"},
    {"recording_seed_fraction", R"({"seed":1.5,"events":[]})", "\"seed\" must be"},
    {"recording_game_unknown", R"({"game":"chess","events":[]})", "\"game\" must be"},
    {"recording_scene_number", R"({"scene":3,"events":[]})", "\"scene\" must be"},
    {"recording_seconds_nan_text", R"({"seconds":"NaN","events":[]})", "\"seconds\" must be"},
    {"recording_seconds_huge", R"({"seconds":1e30,"events":[]})", "\"seconds\" must be"},
    {"recording_field_unknown", R"({"speed":2,"events":[]})", "unknown field \"speed\""},
    {"recording_bad_event", R"({"events":[{"t":0,"type":"down","x":1,"y":1,"id":"abc"}]})",
     "event 0: \"id\" must be"},
};

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, AreRefusedWithAMessageNamingTheFault) {
    std::string error;
    // A refusal has two halves: an empty result and a filled message. The message is checked
    // separately because a script could be refused for the wrong reason, such as a bad id reported
    // as broken JSON.
    EXPECT_FALSE(InputScript::Parse(GetParam().json, error));
    EXPECT_NE(error.find(GetParam().errorContains), std::string::npos) << error;
}

// GoogleTest builds test names from the row names, so these must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadScripts, ::testing::ValuesIn(kBadScripts),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(InputScript, ReadsEveryEventKindAndTheRecordingHeader) {
    std::string error;
    // The first two events are listed out of time order on purpose, to show that the parser sorts
    // them. The id 2.0 is accepted because its value is whole, while 1.5 is refused in the table
    // above; negative coordinates are allowed.
    const auto script = InputScript::Parse(
        R"({"seed":9,"game":"bricks","seconds":2.5,"events":[
            {"t":1,"type":"up","x":3,"y":4,"id":2.0},
            {"t":0.5,"type":"down","x":-1.5,"y":1e6},
            {"t":2,"type":"key","key":"F12"}]})",
        error);
    // Stops the test here on failure, since the lines below dereference the result.
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->Run().seed, 9u);
    EXPECT_EQ(script->Run().game, "bricks");
    EXPECT_EQ(script->Run().seconds, 2.5);
    const auto& e = script->Events();
    ASSERT_EQ(e.size(), 4u);                               // "key" is a press and a release
    EXPECT_EQ(e[0].kind, ScriptEvent::Kind::PointerDown);  // sorted by time
    EXPECT_EQ(e[0].position.y, 1e6f);
    EXPECT_EQ(e[1].kind, ScriptEvent::Kind::PointerUp);
    EXPECT_EQ(e[1].pointer, 2);
    EXPECT_EQ(e[2].key, engine::Key::F12);
    EXPECT_EQ(e[3].kind, ScriptEvent::Kind::KeyUp);
    // The release made from a single "key" event gets a later time than its press, so the two stay
    // in order and do not share one moment.
    EXPECT_GT(e[3].time, e[2].time);
}

TEST(InputScript, KeyNamesReadBack) {
    // Walks the enum by number up to Count, so a key added before Count is covered without editing
    // the test. Two keys sharing one name would fail, as a name can lead back to only one of them.
    for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
        const auto key = static_cast<engine::Key>(k);
        EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
    }
    EXPECT_EQ(engine::KeyName(engine::Key::None), "");
}

// Only regular files of a bounded size are read; nothing blocks or swallows memory.
TEST(InputScript, OnlyBoundedRegularFilesAreRead) {
    testsupport::TempFolder folder;
    const auto fifo = folder.Path() / "fifo";
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does here. A loader that opened the file before checking its kind could hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = folder.Path() / "big.json";
    {
        // The enclosing block closes the stream, so the bracket is written out before the file is
        // resized.
        std::ofstream out(big);
        out << "[";
    }
    // 100 << 20 bytes is 100 MiB, well over the 64 MiB limit named in the expected message.
    std::filesystem::resize_file(big, 100u << 20);  // sparse: cheap to make
    const auto good = folder.Path() / "good.json";
    testsupport::WriteText(good, R"([{"t":0,"type":"key","key":"A"}])");
    struct Case {
        std::filesystem::path file;
        const char* errorContains;
    };
    // Each row needs its own reason for refusal. Reads from /dev/zero never reach an end, so it
    // has to be turned down by its kind and not by reading until a limit.
    const Case cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder.Path(), "not a regular file"},
        {big, "larger than 64 MiB"},
        {folder.Path() / "missing.json", "cannot read the script"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Load(c.file, error)) << c.file;
        EXPECT_NE(error.find(c.errorContains), std::string::npos) << c.file << ": " << error;
    }
    std::string error;
    // The counterpart to the cases above: an ordinary small file in the same folder must still
    // load.
    EXPECT_TRUE(InputScript::Load(good, error)) << error;
}

// What the recorder writes, replayed into Input frame by frame, gives the same Input state
// in every frame as the script it saw.
TEST(InputRecorder, RecordingReplaysToTheSameInputInEveryFrame) {
    std::string error;
    // The events cover what a recording could easily lose: two moves at the same time, a second
    // pointer with its own id, a key held over several frames, and a press and release at the same
    // moment with different positions.
    auto original = InputScript::Parse(
        R"([{"t":0.02,"type":"down","x":10.25,"y":20},
            {"t":0.05,"type":"move","x":30,"y":20.5},
            {"t":0.05,"type":"move","x":31,"y":22},
            {"t":0.09,"type":"up","x":31,"y":22},
            {"t":0.1,"type":"down","x":5,"y":6,"id":3},
            {"t":0.12,"type":"move","x":7,"y":8,"id":3},
            {"t":0.15,"type":"up","x":7,"y":8,"id":3},
            {"t":0.2,"type":"key","key":"Escape"},
            {"t":0.2,"type":"keydown","key":"Space"},
            {"t":0.3,"type":"keyup","key":"Space"},
            {"t":0.4,"type":"down","x":1,"y":1},
            {"t":0.4,"type":"up","x":2,"y":2}])",
        error);
    ASSERT_TRUE(original) << error;
    constexpr double kDt = 1.0 / 60.0;
    // 40 frames of 1/60 s last about 0.67 s, which leaves some quiet frames after the last event
    // at 0.4.
    constexpr int kFrames = 40;
    // What game code can read from Input in one frame. The touches are held in a vector of its
    // own, so later frames cannot change an earlier snapshot.
    struct Seen {
        engine::Vec2 mouse;
        bool held, pressed, released, escapeDown, spaceHeld;
        std::vector<engine::Touch> touches;
    };
    auto snapshot = [] {
        using engine::Input;
        return Seen{Input::MousePosition(),
                    Input::GetMouseButton(0),
                    Input::GetMouseButtonDown(0),
                    Input::GetMouseButtonUp(0),
                    Input::GetKeyDown(engine::Key::Escape),
                    Input::GetKey(engine::Key::Space),
                    Input::Touches()};
    };
    // Plays a script from a clean Input state and returns one snapshot per frame. The script is
    // taken by value, so feeding it leaves the caller's copy as it was. The recorder is optional:
    // the first run passes one, the replay passes null.
    auto run = [&](InputScript script, engine::InputRecorder* recorder) {
        engine::Input::Reset();
        std::vector<Seen> frames;
        double now = 0;
        for (int i = 0; i < kFrames; ++i) {
            // The order matters: the new frame begins first, then the events due in it are fed,
            // and only then do the recorder and the snapshot look, so both see the same state.
            engine::Input::NewFrame();
            // Feeds up to the end of the frame, not its start. The event at 0.02 misses frame 0,
            // which ends near 0.0167, and arrives in frame 1, which ends near 0.0333.
            script.Feed(now + kDt);
            if (recorder) recorder->Observe();
            frames.push_back(snapshot());
            now += kDt;
            // The time stamped is the very value Feed was given for this frame, because now has
            // just advanced by the same step. Stamping the frame's start instead would give the
            // recorder times one frame early.
            if (recorder) recorder->Stamp(now);
        }
        return frames;
    };
    engine::InputRecorder recorder;
    const auto recorded = run(*original, &recorder);
    // The seed goes in through the header given to the recorder and is read back below, so the
    // header makes the round trip along with the events.
    auto replayed = InputScript::Parse(recorder.ToJson({.seed = 4}), error);
    ASSERT_TRUE(replayed) << error;
    EXPECT_EQ(replayed->Run().seed, 4u);
    const auto again = run(*replayed, nullptr);
    ASSERT_EQ(again.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        const Seen& a = recorded[i];
        const Seen& b = again[i];
        // Compared exactly, without a tolerance: coordinates must survive being written as JSON
        // text and read again unchanged.
        EXPECT_TRUE(a.mouse.x == b.mouse.x && a.mouse.y == b.mouse.y) << "frame " << i;
        EXPECT_EQ(a.held, b.held) << "frame " << i;
        EXPECT_EQ(a.pressed, b.pressed) << "frame " << i;
        EXPECT_EQ(a.released, b.released) << "frame " << i;
        EXPECT_EQ(a.escapeDown, b.escapeDown) << "frame " << i;
        EXPECT_EQ(a.spaceHeld, b.spaceHeld) << "frame " << i;
        // Stops at a differing count, so the loop below cannot index past the end of the shorter
        // list.
        ASSERT_EQ(a.touches.size(), b.touches.size()) << "frame " << i;
        for (size_t t = 0; t < a.touches.size(); ++t) {
            EXPECT_EQ(a.touches[t].fingerId, b.touches[t].fingerId) << "frame " << i;
            EXPECT_EQ(a.touches[t].phase, b.touches[t].phase) << "frame " << i;
            EXPECT_EQ(a.touches[t].position.x, b.touches[t].position.x) << "frame " << i;
            EXPECT_EQ(a.touches[t].position.y, b.touches[t].position.y) << "frame " << i;
        }
    }
    // Clears the shared state so that nothing from this test reaches whichever test runs next in
    // the process.
    engine::Input::Reset();
}

}  // namespace
