/*
 * Checks that installing the systems tells the ad network whether somebody is there to answer it.
 * Each case builds a command line, installs the systems into a fresh world and reads the flag back
 * from the process-wide LocalAdNetwork. Of the four cases only a window without autoplay counts as
 * attended.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/core/World.h"
#include "engine/services/LocalAdNetwork.h"

namespace {

struct AttendanceCase {
    const char* name;
    app::CommandLine::Mode mode;
    bool autoplay;
    bool unattended;  // nobody to answer the ad network's consent question or close an ad
};

class AdAttendance : public ::testing::TestWithParam<AttendanceCase> {
protected:
    // The network object outlives the test, so the flag goes back to false for later tests in the
    // process.
    void TearDown() override { engine::LocalAdNetwork::Instance().SetUnattended(false); }
};

TEST_P(AdAttendance, FollowsWhoIsThere) {
    const AttendanceCase& c = GetParam();
    // Starts from the opposite value: the check then holds only if InstallSystems itself writes
    // the flag.
    engine::LocalAdNetwork::Instance().SetUnattended(!c.unattended);
    engine::World world;
    app::CommandLine cmd;
    cmd.mode = c.mode;
    cmd.game = "merge";
    cmd.autoplay = c.autoplay;
    app::InstallSystems(world, cmd);
    EXPECT_EQ(engine::LocalAdNetwork::Instance().Settings().unattended, c.unattended);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AdAttendance,
    ::testing::Values(AttendanceCase{"player_in_a_window", app::CommandLine::Mode::Window, false,
                                     false},
                      AttendanceCase{"bot_in_a_window", app::CommandLine::Mode::Window, true, true},
                      AttendanceCase{"headless", app::CommandLine::Mode::Headless, false, true},
                      AttendanceCase{"bot_headless", app::CommandLine::Mode::Headless, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
