// The version is written once, in project(VERSION); the manual's header and
// the README's --version row are written by hand and must say the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/version.h"

namespace {

std::string source_text(const char* relative) {
  std::ifstream in(std::string(KORVALEN_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(Version, ManualAndReadmeNameTheBuiltVersion) {
  const std::string name = std::string("Korvalen ") + program_version;
  EXPECT_EQ(source_text("man/korvalen.1").rfind(".TH KORVALEN 1 \"2026\" \"" + name + "\"", 0), 0u);
  EXPECT_NE(source_text("README.md").find("| `--version` | print `" + name + "` and stop |"), std::string::npos);
}
