#include <cstdlib>

namespace {
// Before any test touches OpenAL: its silent output driver, so tests run the real device
// code on any machine without a sound card and never make a noise on one that has it.
const bool kSilentOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();
}  // namespace
