/*
 * Checks which addresses may leave the program and what happens when they do. IsOpenableUrl judges
 * the text alone, and OpenUrlWith applies a platform function to an address, logs the outcome and
 * returns whether it opened. A fake platform stands in, so no real address is opened.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/UrlOpener.h"

namespace engine {
namespace {

TEST(UrlOpener, OnlyPlainAddressesWithASchemeAreHandedOver) {
    struct Case {
        std::string url;
        bool ok;
    };
    // A scheme must start with a letter and have something after it. Spaces, control characters
    // and overlong text are refused; the last row has 8 + 2100 = 2108 characters.
    const Case cases[] = {
        {"market://details?id=com.zentak.game", true},
        {"https://example.org/a?b=c", true},
        {"mailto:someone@example.org", true},
        {"", false},
        {"no-scheme.example.org", false},
        {"://missing", false},
        {"1http://digit-first", false},
        {"https:", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n;rm -rf", false},
        {"market://details?id=\x7f", false},
        {"https://" + std::string(2100, 'a'), false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(IsOpenableUrl(c.url, why), c.ok) << c.url;
        // A reason is given exactly when the address is refused.
        EXPECT_EQ(why.empty(), c.ok) << c.url;
    }
}

TEST(UrlOpener, HandsTheExactTextToThePlatformAndLogsTheOutcome) {
    std::vector<std::string> opened;
    // Returns 0 for success; otherwise it fills in the error that should show up in the log.
    const auto platform = [&](const std::string& url, std::string& error) {
        opened.push_back(url);
        if (url.find("fail") == std::string::npos) return 0;
        error = "no handler";
        return -1;
    };
    LogCapture log;
    EXPECT_TRUE(OpenUrlWith("market://details?id=com.other.app", platform));
    EXPECT_FALSE(OpenUrlWith("market://details?id=fail", platform));
    EXPECT_FALSE(OpenUrlWith("bad url", platform));
    EXPECT_FALSE(OpenUrlWith("https://example.org", nullptr));
    // The address with a space never reached the platform.
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.other.app",
                                                "market://details?id=fail"}));
    EXPECT_EQ(log.Count("opened market://details?id=com.other.app"), 1);
    EXPECT_EQ(log.Count("no handler", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("URL not opened", LogLevel::Error), 1);
    // One line for each of the four calls.
    EXPECT_EQ(log.Lines().size(), 4u);
}

}  // namespace
}  // namespace engine
