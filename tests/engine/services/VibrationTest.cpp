/*
 * Checks the record that Vibration keeps of its requests against what a fake motor received. The
 * switch, the motor function and the record are static, so the fixture resets them around each
 * test. A request can be recorded without reaching the motor, either because none is set, the
 * motor declines or the switch is off.
 */
#include <gtest/gtest.h>

#include "engine/services/Vibration.h"

namespace engine {
namespace {

class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Vibration::ClearCalls();
        Vibration::SetEnabled(true);
        Vibration::SetRumble(nullptr);
    }
    // The same reset afterwards also removes the motor function, which may refer to locals of the
    // finished test.
    void TearDown() override { SetUp(); }
};

TEST_F(VibrationTest, RecordsEachRequestInOrderAndWhatReachedTheMotor) {
    std::vector<int> rumbled;
    Vibration::Init();
    // No motor is set yet, so this is recorded as neither delivered nor dropped.
    Vibration::VibratePop();
    Vibration::SetRumble([&](int ms, float strength) {
        EXPECT_GT(strength, 0);
        rumbled.push_back(ms);
        return true;
    });
    Vibration::Vibrate(15);
    // Zero and negative lengths leave no record at all.
    Vibration::Vibrate(0);  // nothing to do
    Vibration::Vibrate(-4);
    Vibration::SetEnabled(false);
    Vibration::Vibrate(25);
    Vibration::VibratePop();

    struct Expected {
        Vibration::Kind kind;
        int ms;
        // Dropped marks requests made while the switch was off.
        bool delivered, dropped;
    };
    const Expected expected[] = {
        {Vibration::Kind::Init, 0, false, false},
        {Vibration::Kind::Pop, Vibration::kPopMilliseconds, false, false},
        {Vibration::Kind::Vibrate, 15, true, false},
        {Vibration::Kind::Vibrate, 25, false, true},
        {Vibration::Kind::Pop, Vibration::kPopMilliseconds, false, true},
    };
    const auto& calls = Vibration::Calls();
    // Must stop here on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(calls[i].milliseconds, expected[i].ms) << i;
        EXPECT_EQ(calls[i].delivered, expected[i].delivered) << i;
        EXPECT_EQ(calls[i].dropped, expected[i].dropped) << i;
    }
    EXPECT_EQ(rumbled, std::vector<int>{15});  // the switch drops the rest
}

TEST_F(VibrationTest, ANoMotorAnswerIsNotDeliveredAndTheRecordStaysBounded) {
    Vibration::SetRumble([](int, float) { return false; });
    // Lengths run from 1 to kMaxRecorded + 10, so the first ten are pushed out and 11 leads.
    for (size_t i = 0; i < Vibration::kMaxRecorded + 10; ++i)
        Vibration::Vibrate(static_cast<int>(i) + 1);
    ASSERT_EQ(Vibration::Calls().size(), Vibration::kMaxRecorded);
    EXPECT_EQ(Vibration::Calls().front().milliseconds, 11);  // the oldest went first
    EXPECT_FALSE(Vibration::Calls().back().delivered);
}

}  // namespace
}  // namespace engine
