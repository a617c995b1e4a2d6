// Opens the report in a real headless browser and checks what it drew. Runs in the window
// lane; skips when the browser is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Bitmap.h"
#include "game/report/HtmlReport.h"
#include "game/report/ReportData.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Tries the paths in order and returns the first that exists. An empty string means no browser,
// which SetUp turns into a skip.
std::string Browser() {
    for (const char* path :
         {"/usr/bin/chromium-headless-shell", "/usr/lib/chromium/chromium-headless-shell"})
        if (fs::exists(path)) return path;
    return {};
}

// A log that fills every chart: three days of sessions, both games, runs, combos, ads and
// achievements.
std::vector<std::string> FullLog() {
    std::vector<std::string> lines;
    // `extra` is merged over the four common keys. An empty object therefore adds nothing, which
    // is how events without parameters are written.
    auto add = [&](const std::string& at, const char* kind, const std::string& name, json extra) {
        json line{{"time", at + ".000Z"}, {"kind", kind}, {"name", name}, {"app_version", "1.0"}};
        if (extra.is_object()) line.update(extra);
        lines.push_back(line.dump());
    };
    // Builds the parameter list of an event with a single parameter, in the shape
    // {"parameters":[{"name":...,"value":...}]}.
    auto one = [](const char* name, int v) {
        return json{{"parameters", json::array({{{"name", name}, {"value", v}}})}};
    };
    // These run on across the days and are not reset. Each game gets 5, 10 and 15 minutes on the
    // three days, so its counter stands at 5, 15 and 30 when they end.
    int zentak = 0, bricks = 0, score = 0;
    for (int day = 1; day <= 3; ++day) {
        const std::string d = "2026-02-0" + std::to_string(day) + "T";
        add(d + "09:00:00", "user_property", "session_count", {{"value", std::to_string(day)}});
        for (int m = 1; m <= 10 * day; ++m) {
            // The minute is padded to two digits, so 7 gives 09:07:00. Day three has the most at
            // 30 minutes, so these entries stay ahead of the ones from 09:40 on and the log
            // remains in time order.
            const std::string at = d + "09:" + (m < 10 ? "0" : "") + std::to_string(m) + ":00";
            add(at, "event", "total_playtime", one("minutes_total", m));
            if (m % 2 == 0)
                add(at, "event", "playtime_tag_Zentak", one("minutes", ++zentak));
            else
                add(at, "event", "playtime_tag_BricksBreaker", one("minutes", ++bricks));
        }
        add(d + "09:40:00", "event", "combo_bonus_" + std::to_string(day), json::object());
        // The score is raised inside the call, giving 400, 1200 and 2400. The next line logs that
        // same raised value as the highscore, so these two must stay in this order.
        add(d + "09:41:00", "event", "game_over", one("score", score += 400 * day));
        add(d + "09:42:00", "event", "start_new_game", one("highscore", score));
        add(d + "09:43:00", "event", "ads_viewed", one("interstitial", day));
        add(d + "09:44:00", "event", "ads_viewed", one("rewarded", day));
        add(d + "09:45:00", "event", "highscore_" + std::to_string(day) + "k", json::object());
    }
    add("2026-02-03T09:46:00", "event", "rate_us_liked", json::object());
    return lines;
}

// Bounding box of matching pixels, with all four edges inclusive. The start values lie outside any
// picture, so the first match sets every edge; until then the edges mean nothing, and callers
// check Found() first.
struct Box {
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int pixels = 0;
    bool Found() const { return pixels > 0; }
};

// Where the picture has the colour `hex` (within a small tolerance).
Box Find(const engine::Bitmap& image, const char* hex) {
    // Skips the '#', so "#3b7dd8" becomes 0x3b7dd8 and splits into 59, 125 and 216.
    const unsigned v = static_cast<unsigned>(std::strtoul(hex + 1, nullptr, 16));
    // The channels are signed so that the differences taken below can go under zero before
    // std::abs.
    const int r = static_cast<int>(v >> 16), g = static_cast<int>(v >> 8 & 255),
              b = static_cast<int>(v & 255);
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            // Each channel may be off by 3, so a red of 59 accepts 56 to 62. The box covers every
            // match in the picture, which means one stray patch of the same colour elsewhere
            // stretches it.
            if (std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                ++box.pixels;
            }
        }
    return box;
}

// Writes a log, turns it into the report page and lets each test open that page in the browser.
// SetUp repeats this for every test. Nothing here deletes the folder, so the page, the pictures
// and the browser's messages can be looked at after a failure.
class ReportInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        _browser = Browser();
        // GTEST_SKIP returns from SetUp, and the test body is then not run, so no test reaches Run
        // with an empty browser path.
        if (_browser.empty())
            GTEST_SKIP() << "no headless browser (install chromium-headless-shell; "
                            "scripts/deps.sh lists it)";
        fs::create_directories(_out);
        {
            // The inner block closes the stream, which puts the whole log on disk before ReadLog
            // opens it.
            std::ofstream log(_out / "analytics.jsonl", std::ios::binary | std::ios::trunc);
            for (const auto& text : FullLog()) log << text << '\n';
        }
        report::ReportBuilder builder;
        // ReadLog hands the lines to the builder through the callback, so Finish may only come
        // after it has returned. Its result is moved into Finish and must not be used afterwards.
        auto read = report::ReadLog(_out / "analytics.jsonl",
                                    [&](const report::LogLine& l) { builder.Add(l); });
        _page = report::RenderHtml(builder.Finish(std::move(read), {}));
        // The temporary stream closes at the end of this statement, so the page is complete before
        // a browser loads it.
        std::ofstream(_out / "report.html", std::ios::binary) << _page;
    }
    // Runs the browser; true when it exited well.
    bool Run(const std::string& arguments, const fs::path& output = {}) {
        // The shell runs this line. `timeout` ends a hung browser after two minutes with a
        // non-zero status, and --no-sandbox lets Chromium start as root, as in many containers.
        // Standard output goes to a file only when `output` is given, while browser.log is
        // rewritten on every run.
        const std::string command = "timeout 120 " + _browser +
                                    " --no-sandbox --disable-gpu --hide-scrollbars " + arguments +
                                    " file://" + (_out / "report.html").string() +
                                    (output.empty() ? "" : " > " + output.string()) + " 2>" +
                                    (_out / "browser.log").string();
        return std::system(command.c_str()) == 0;
    }
    // The width is part of the file name, so the phone and desktop pictures do not overwrite each
    // other.
    engine::Bitmap Shot(int width, int height) {
        const fs::path png = _out / ("report-" + std::to_string(width) + ".png");
        // Removes the picture of an earlier run; otherwise a browser that wrote nothing could pass
        // on the old one.
        fs::remove(png);
        EXPECT_TRUE(Run("--screenshot=" + png.string() + " --window-size=" + std::to_string(width) +
                        "," + std::to_string(height)))
            << "see " << (_out / "browser.log");
        auto image = engine::ReadPngFile(png);
        // ASSERT macros cannot be used in a function that returns a value. A failure is recorded
        // here and an empty bitmap returned, which callers must check with Empty() before
        // searching it.
        EXPECT_TRUE(image.has_value()) << png;
        std::cout << "screenshot: " << png.string() << "\n";
        return image ? *image : engine::Bitmap{};
    }

    std::string _browser;
    fs::path _out = fs::temp_directory_path() / "zentak-report-browser";
    std::string _page;
};

// The chart colours, in the order the charts come down the page.
constexpr const char* kSessions = "#3b7dd8";
constexpr const char* kMerge = "#e0692b";
constexpr const char* kBricks = "#2a9d6f";
constexpr const char* kScore = "#7a4cc2";
constexpr const char* kRewarded = "#c2408a";
constexpr const char* kAchievement = "#1f8a9e";

TEST_F(ReportInBrowser, TheBrowserKeepsEveryChartTitle) {
    const fs::path dom = _out / "dom.html";
    // --dump-dom prints the document as the browser holds it after loading, not the file on disk,
    // so a title lost in parsing would be missing here.
    ASSERT_TRUE(Run("--dump-dom", dom)) << "see " << (_out / "browser.log");
    std::ifstream in(dom);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char* title :
         {"Zentak analytics report", "Sessions per day", "Session length in minutes",
          "Minutes per game per day", "Score per run", "Combos by dynamite bonus",
          "Ads watched per day by kind", "Achievements unlocked over time", "Every event"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    EXPECT_NE(text.find("<svg"), std::string::npos);
}

TEST_F(ReportInBrowser, AtPhoneWidthTheChartsStackInOneColumnAndAreDrawn) {
    // The screenshot covers just the window, so the height has to hold the whole stacked page. A
    // chart further down than 6000 pixels would count as not drawn.
    const engine::Bitmap image = Shot(390, 6000);
    ASSERT_FALSE(image.Empty());
    // Starts below zero so that a first chart at row 0 would still pass the order check.
    int lastTop = -1;
    for (const char* colour : {kSessions, kMerge, kScore, kRewarded, kAchievement}) {
        const Box box = Find(image, colour);
        ASSERT_TRUE(box.Found()) << colour << " not drawn";
        // Asks for more than a few stray pixels of a similar shade.
        EXPECT_GT(box.pixels, 40) << colour;
        EXPECT_LT(box.right, 390) << colour << " runs off the phone screen";
        EXPECT_GT(box.top, lastTop) << colour << " is out of its place down the page";
        lastTop = box.top;
    }
    // The bars span most of the narrow card.
    const Box sessions = Find(image, kSessions);
    // More than 195 of the 390 columns must lie between the first and the last bar.
    EXPECT_GT(sessions.right - sessions.left, 390 / 2);
    EXPECT_TRUE(Find(image, kBricks).Found());
}

TEST_F(ReportInBrowser, AtDesktopWidthCardsSitSideBySide) {
    const engine::Bitmap image = Shot(1280, 2400);
    ASSERT_FALSE(image.Empty());
    // Each box spans all pixels of its colour on the page, so the checks below also fail if either
    // colour turns up in the other half.
    const Box sessions = Find(image, kSessions), merge = Find(image, kMerge);
    ASSERT_TRUE(sessions.Found());
    ASSERT_TRUE(merge.Found());
    // Sessions on the left, play time on the right of the same row.
    EXPECT_LT(sessions.right, 1280 / 2);
    EXPECT_GT(merge.left, 1280 / 2);
    // Find gives the topmost coloured pixel, not the edge of the card. Bars of different heights
    // start at different rows, hence the wide allowance of 400.
    EXPECT_LT(std::abs(sessions.top - merge.top), 400);
    for (const char* colour : {kScore, kRewarded, kAchievement, kBricks})
        EXPECT_TRUE(Find(image, colour).Found()) << colour;
}

}  // namespace
