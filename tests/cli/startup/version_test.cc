// The version is written once, in project(VERSION); the manual's header,
// the README's --version row and package names, and the changelog's newest
// entry (the package's changelog) are written by hand and must say the same.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/state/version.h"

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
  // The manual's heading: the year of the release, then the version.
  const std::string manual = source_text("man/korvalen.1");
  EXPECT_TRUE(std::regex_search(manual, std::regex("^\\.TH KORVALEN 1 \"20[0-9][0-9]\" \"" + name + "\"")))
      << manual.substr(0, manual.find('\n'));
  const std::string readme = source_text("README.md");
  EXPECT_NE(readme.find("| `--version` | print `" + name + "` and stop |"), std::string::npos);
  const std::string version = program_version;
  for (const std::string& package :
       {"`korvalen-" + version + "-win64.zip`", "# build/korvalen_" + version + "_amd64.deb",
        "sudo dpkg -i build/korvalen_" + version + "_amd64.deb"})
    EXPECT_NE(readme.find(package), std::string::npos) << package;
  EXPECT_EQ(source_text("CHANGELOG").rfind("korvalen (" + version + ") ", 0), 0u)
      << "the newest changelog entry is not for " << version;
}
