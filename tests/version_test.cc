// The version is written once, in project(VERSION); the manual's header,
// the README's --version row and package names, and the changelog's newest
// entry (the package's changelog) are written by hand and must say the same.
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

TEST(Version, ManualReadmeAndChangelogNameTheBuiltVersion) {
  const std::string name = std::string("Korvalen ") + program_version;
  EXPECT_EQ(source_text("man/korvalen.1").rfind(".TH KORVALEN 1 \"2026\" \"" + name + "\"", 0), 0u);
  const std::string readme = source_text("README.md");
  EXPECT_NE(readme.find("| `--version` | print `" + name + "` and stop |"), std::string::npos);
  const std::string version = program_version;
  for (const std::string& package : {"`korvalen-" + version + "-win64.zip`", "# build/korvalen_" + version + "_amd64.deb",
                                     "sudo dpkg -i build/korvalen_" + version + "_amd64.deb"})
    EXPECT_NE(readme.find(package), std::string::npos) << package;
  EXPECT_EQ(source_text("CHANGELOG").rfind("korvalen (" + version + ") ", 0), 0u)
      << "the newest changelog entry is not for " << version;
}
