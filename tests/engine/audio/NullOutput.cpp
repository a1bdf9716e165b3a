// The audio tests play on OpenAL's null output (a device that runs without a sound card) unless
// the environment names a driver already.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool g_nullOutput = setenv("ALSOFT_DRIVERS", "null", 0) == 0;
}  // namespace
