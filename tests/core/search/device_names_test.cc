// The names Windows takes for devices, judged the same on every build.
#include <gtest/gtest.h>

#include "core/search/device_names.h"

namespace {

// Case does not count, nor does what follows the first dot or colon, nor spaces before it. The
// bytes C2 B9, C2 B2 and C2 B3 are superscript 1, 2 and 3, taken as port digits.
TEST(DeviceNames, EveryFormWindowsTakesForADevice) {
  for (const char* name :
       {"CON",        "prn",      "Aux",      "nul",         "CONIN$",          "conout$.mct",     "COM1",
        "com9.mod",   "LPT1",     "lpt9.mct", "COM\xC2\xB9", "lpt\xC2\xB2.mod", "COM\xC2\xB3.mct", "nul.mct",
        "NUL.tar.gz", "aux .mct", "con  ",    "prn.",        "nul...",          "com1:",           "aux:.mct"})
    EXPECT_TRUE(is_windows_device_name(name)) << name;
}

// Near misses at each edge: port 0 or 10, a leading space or dot, C2 B4 just past superscript 3,
// and a name ending in mid-character.
TEST(DeviceNames, NamesThatOnlyLookLikeOne) {
  for (const char* name :
       {"", "console.mct", "nul_1.mct", "xnul.mct", " nul.mct", "com.mod", "lpt.mct", "com0.mod", "lpt0", "com10.mod",
        "COM\xC2\xB4.mct", "COM\xC2", "con1", ".nul.mct.12.0.tmp", "nu.l", "mode1.mod", "korvalen.mct"})
    EXPECT_FALSE(is_windows_device_name(name)) << name;
}

}  // namespace
