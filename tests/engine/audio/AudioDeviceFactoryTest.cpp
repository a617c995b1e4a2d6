/*
 * Checks how CreateAudioDevice chooses between a real device and the null one. The tests pass it
 * an openReal callback, or leave that option out, and then look at which object came back and what
 * reached the log. A real device that was wanted but could not be had gives a null device and one
 * log line; the other outcomes leave the log empty.
 */
#include "engine/audio/AudioDeviceFactory.h"

#include <gtest/gtest.h>

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::unique_ptr<IAudioDevice> FailToOpen(std::string& error) {
    error = "forced failure";
    return nullptr;
}

// Leaves the error string untouched, so the factory itself has to put "unknown reason" in its
// message.
std::unique_ptr<IAudioDevice> FailSilently(std::string&) {
    return nullptr;
}

TEST(CreateAudioDevice, FallsBackToTheNullDeviceWithOneLogLine) {
    struct Case {
        const char* name;
        AudioDeviceOptions options;
        const char* reason;  // expected in the one log line
    };
    const Case cases[] = {
        {"forced", {.openReal = FailToOpen}, "forced failure"},
        {"no reason given", {.openReal = FailSilently}, "unknown reason"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count of one line below does not include the line of the
        // case before.
        LogCapture log;
        auto device = CreateAudioDevice(true, c.options);
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(device->IsReal());
        EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find("null device"), std::string::npos);

        // The game runs on: the fallback still takes and tracks plays.
        auto clip = AudioClip::Create("click", 1000, std::vector<float>(100, 0.5f));
        EXPECT_NE(device->Start({.clip = clip}), 0u);
    }
}

TEST(CreateAudioDevice, NoRealDeviceWantedGivesTheNullDeviceQuietly) {
    LogCapture log;
    // Set by the callback, so the test can tell that the factory does not even try to open a
    // device when none is wanted.
    bool asked = false;
    auto device = CreateAudioDevice(false, {.openReal = [&](std::string&) {
                                        asked = true;
                                        return std::unique_ptr<IAudioDevice>();
                                    }});
    EXPECT_FALSE(asked);
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(CreateAudioDevice, UsesTheRealDeviceWhenItOpens) {
    LogCapture log;
    // Taken before ownership moves to the factory. The opened object is itself a NullAudioDevice,
    // so its type could not tell it from the fallback; comparing addresses can.
    IAudioDevice* opened = nullptr;
    auto device = CreateAudioDevice(true, {.openReal = [&](std::string&) {
                                        auto d = std::make_unique<NullAudioDevice>();
                                        opened = d.get();
                                        return std::unique_ptr<IAudioDevice>(std::move(d));
                                    }});
    EXPECT_EQ(device.get(), opened);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(CreateAudioDevice, WithoutABackendTheGameRunsSilentlyAndSaysWhy) {
    LogCapture log;
    auto device = CreateAudioDevice(true);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsReal());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("no audio backend"), std::string::npos);
}

}  // namespace
}  // namespace engine
