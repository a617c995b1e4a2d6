#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlKeys.h"

namespace engine {
namespace {

// SDL key codes are the ASCII characters for printable keys; the pad buttons are
// SDL's controller button numbers (A, B, X, Y, BACK, GUIDE, START, ..., DPAD 11..14).
TEST(SdlKeys, KeysAndPadButtonsMapToEngineKeys) {
    struct Case {
        int code;
        Key key;
    };
    const Case keys[] = {{'a', Key::A},      {'z', Key::Z},         {'0', Key::Alpha0},
                         {'9', Key::Alpha9}, {' ', Key::Space},     {27, Key::Escape},
                         {13, Key::Return},  {'`', Key::BackQuote}, {'\t', Key::Tab},
                         {'#', Key::None}};
    for (const Case& c : keys) EXPECT_EQ(sdl::KeyFromSdl(c.code), c.key) << c.code;
    const Case pads[] = {{0, Key::PadSouth},  {1, Key::PadEast},  {2, Key::PadWest},
                         {3, Key::PadNorth},  {4, Key::PadBack},  {6, Key::PadStart},
                         {11, Key::PadUp},    {12, Key::PadDown}, {13, Key::PadLeft},
                         {14, Key::PadRight}, {5, Key::None}};
    for (const Case& c : pads) EXPECT_EQ(sdl::KeyFromPadButton(c.code), c.key) << c.code;
}

}  // namespace
}  // namespace engine
