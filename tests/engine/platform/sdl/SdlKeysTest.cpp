/*
 * Checks how SDL key codes and controller button numbers become engine keys, and which key presses
 * count as the fullscreen toggle. Both are tested by passing numbers straight to functions,
 * without opening a window. The mappings are short lists walked inside one test, while each row of
 * the toggle table runs as a test of its own.
 */
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlKeys.h"

namespace engine {
namespace {

// SDL's codes for keys without a character (scan code | 1 << 30) and its modifier bits.
constexpr int kF11 = 0x40000044;
// Scan code 0x58 with bit 30 set. Return has a character, so its code is plain 13.
constexpr int kKeypadEnter = 0x40000058;
constexpr int kReturn = 13;
constexpr int kShift = 0x0001, kCtrl = 0x0040, kLeftAlt = 0x0100, kRightAlt = 0x0200, kGui = 0x0400,
              kNumLock = 0x1000, kCapsLock = 0x2000;

// SDL key codes are the ASCII characters for printable keys; the pad buttons are
// SDL's controller button numbers (A, B, X, Y, BACK, GUIDE, START, ..., DPAD 11..14).
TEST(SdlKeys, KeysAndPadButtonsMapToEngineKeys) {
    struct Case {
        int code;
        Key key;
    };
    // The last entry holds the rule for a code without an engine key: it gives Key::None.
    const Case keys[] = {{'a', Key::A},      {'z', Key::Z},         {'0', Key::Alpha0},
                         {'9', Key::Alpha9}, {' ', Key::Space},     {27, Key::Escape},
                         {13, Key::Return},  {'`', Key::BackQuote}, {'\t', Key::Tab},
                         {kF11, Key::F11},   {kF11 + 1, Key::F12},  {'#', Key::None}};
    for (const Case& c : keys) EXPECT_EQ(sdl::KeyFromSdl(c.code), c.key) << c.code;
    // Button 5, GUIDE, lies between two mapped buttons and must still give Key::None.
    const Case pads[] = {{0, Key::PadSouth},  {1, Key::PadEast},  {2, Key::PadWest},
                         {3, Key::PadNorth},  {4, Key::PadBack},  {6, Key::PadStart},
                         {11, Key::PadUp},    {12, Key::PadDown}, {13, Key::PadLeft},
                         {14, Key::PadRight}, {5, Key::None}};
    for (const Case& c : pads) EXPECT_EQ(sdl::KeyFromPadButton(c.code), c.key) << c.code;
}

struct ToggleCase {
    const char* name;
    int code, modifiers;
    bool toggles;
};

class FullscreenToggle : public ::testing::TestWithParam<ToggleCase> {};

// Shift and the lock keys don't count, so left Alt with both locks (0x3100) toggles with Return.
// Ctrl spoils either chord and Gui spoils Alt with Return: left Alt with Ctrl (0x0140) does not
// toggle. Alt also spoils F11.
TEST_P(FullscreenToggle, IsF11OrAltWithReturnAndNothingElse) {
    EXPECT_EQ(sdl::IsFullscreenToggle(GetParam().code, GetParam().modifiers), GetParam().toggles);
}

// name                       key code       modifiers                 toggles
const ToggleCase kToggles[] = {
    {"f11", kF11, 0, true},
    {"shift_f11", kF11, kShift, true},
    {"f11_with_num_lock", kF11, kNumLock, true},
    {"alt_f11", kF11, kLeftAlt, false},
    {"ctrl_f11", kF11, kCtrl, false},
    {"left_alt_return", kReturn, kLeftAlt, true},
    {"right_alt_return", kReturn, kRightAlt, true},
    {"alt_keypad_enter", kKeypadEnter, kLeftAlt, true},
    {"alt_return_with_locks", kReturn, kLeftAlt | kNumLock | kCapsLock, true},
    {"return_alone", kReturn, 0, false},
    {"shift_return", kReturn, kShift, false},
    {"ctrl_alt_return", kReturn, kLeftAlt | kCtrl, false},
    {"gui_alt_return", kReturn, kLeftAlt | kGui, false},
    {"alt_space", ' ', kLeftAlt, false},
    {"f12", kF11 + 1, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FullscreenToggle, ::testing::ValuesIn(kToggles),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine
