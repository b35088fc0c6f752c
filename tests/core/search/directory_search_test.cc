// The directory search and its wildcard matcher: which files are listed, in
// what order, under what name and path, and with what size.
#include "core/search/directory_search.h"
#include "core/files/file_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

using DirectorySearch = ScratchDir;

struct listed {
  std::string name, path;
  uint32_t size;
  bool operator==(const listed&) const = default;
};

void PrintTo(const listed& l, std::ostream* os) { *os << l.path << " (" << l.size << ")"; }

std::vector<listed> search(const char* pattern) {
  std::vector<listed> out;
  for (bool more = find_first_file(pattern); more; more = find_next_file())
    out.push_back({found_file.name, found_file.path, found_file.size});
  return out;
}

}  // namespace

TEST(WildcardMatch, MatchesAsTheDirectorySearchDoes) {
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.mod", "MODE1.MOD", true},
      {"*.mod", "mode1.mod", true},
      {"*.mod", ".mod", true},
      {"*.mod", "mode1.mct", false},
      {"*.mod", "mode1.mod.bak", false},
      {"mode?.mod", "mode1.mod", true},
      {"mode?.mod", "mode.mod", false},
      {"mode?.mod", "mode12.mod", false},
      {"m*1*.mod", "mode1.mod", true},
      {"m*1*.mod", "m1.mod", true},
      {"m*1*.mod", "mode2.mod", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"a", "", false},
      {"**?", "x", true},
      {"*?*?", "x", false},
      {"*a*b", "aXbYab", true},
      {"*a*b", "aXbYa", false},
      {"MODE1.MOD", "mode1.mod", true},
  };
  for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST_F(DirectorySearch, ListsOrdinaryFilesOnlyInByteOrder) {
  write_file("b.mod", mode_image());
  write_file("A.MOD", bytes(600));
  write_file("c.mod", {});
  write_file("notes.txt", {1});
  write_file(".hidden.mod", mode_image());
  std::filesystem::create_directory("dir.mod");
  ASSERT_EQ(symlink("b.mod", "link.mod"), 0);
  ASSERT_EQ(symlink("gone", "dangling.mod"), 0);
  ASSERT_EQ(mkfifo("pipe.mod", 0666), 0);

  std::vector<listed> want = {{"A.MOD", "A.MOD", 600}, {"b.mod", "b.mod", 518}, {"c.mod", "c.mod", 0}};
  EXPECT_EQ(search("*.MOD"), want);
  EXPECT_EQ(search("B.mod"), (std::vector<listed>{want[1]}));
  EXPECT_TRUE(search("*.mct").empty());
  EXPECT_TRUE(search("nodir/*.mod").empty());
}

// Names that agree in their first eight bytes, that are a prefix of
// another, that hold bytes past 127, and a few hundred made at random, all
// created in no order: the listing is their byte order.
TEST_F(DirectorySearch, ListsManyNamesInByteOrder) {
  std::vector<std::string> names = {"LONGNAME2.MOD",         "LONGNAME10.MOD",        "LONGNAME1.MOD", "abcdefgh.mod",
                                    "abcdefg.mod",           "abcdefghi.mod",         "a.mod",         "A.MOD",
                                    "\xc3\xa9t\xc3\xa9.mod", "\xc3\x89T\xc3\x89.mod", "Z.mod",         "~.mod"};
  unsigned seed = 12345;
  for (int k = 0; k < 400; ++k) {
    std::string name;
    int length = 1 + static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % 12;
    for (int i = 0; i < length; ++i)
      name.push_back("ABab01_-\xc3\xa9"[((seed = seed * 1103515245 + 12345) >> 16) % 10]);
    names.push_back(name + ".mod");
  }
  for (const std::string& name : names) write_file(name.c_str(), mode_image());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::string> listed_names;
  for (const listed& l : search("*.mod")) listed_names.push_back(l.name);
  EXPECT_EQ(listed_names, names);
}

TEST_F(DirectorySearch, PatternWithADirectoryPartNamesTheFileThere) {
  std::filesystem::create_directories("sub/deeper");
  write_file("sub/x.mod", mode_image());
  write_file("x.mod", {1});
  EXPECT_EQ(search("sub/*.mod"), (std::vector<listed>{{"x.mod", "sub/x.mod", 518}}));
  std::string absolute = dir + "/sub/X.MOD";
  EXPECT_EQ(search(absolute.c_str()), (std::vector<listed>{{"x.mod", dir + "/sub/x.mod", 518}}));
}

TEST_F(DirectorySearch, DirectoryPartResolvesWithoutRegardToCase) {
  std::filesystem::create_directories("Modes/Jets");
  std::filesystem::create_directories("modes");
  write_file("Modes/Jets/F1.MOD", mode_image());
  write_file("modes/A.MOD", mode_image());
  // "Modes" sorts before "modes"; an exact name wins over both.
  EXPECT_EQ(search("MODES/JETS/*.mod"), (std::vector<listed>{{"F1.MOD", "Modes/Jets/F1.MOD", 518}}));
  EXPECT_EQ(search("modes/*.MOD"), (std::vector<listed>{{"A.MOD", "modes/A.MOD", 518}}));
  EXPECT_EQ(search("./MODES/../Modes/jets/f?.mod"),
            (std::vector<listed>{{"F1.MOD", "./Modes/../Modes/Jets/F1.MOD", 518}}));
  EXPECT_TRUE(search("MODES/NONE/*.mod").empty());
}

TEST_F(DirectorySearch, FirstFileRestartsTheSearchAndTheEndStays) {
  write_file("a.mod", {});
  write_file("b.mod", {});
  ASSERT_TRUE(find_first_file("*.mod"));
  ASSERT_TRUE(find_first_file("*.mod"));
  EXPECT_STREQ(found_file.name, "a.mod");
  ASSERT_TRUE(find_next_file());
  EXPECT_STREQ(found_file.name, "b.mod");
  EXPECT_FALSE(find_next_file());
  EXPECT_FALSE(find_next_file());
  EXPECT_FALSE(find_first_file("none*"));
  EXPECT_FALSE(find_next_file());
}

// A listing is kept and used again only while its directory is unchanged
// since it settled: every file added, removed or grown after it is seen.
TEST_F(DirectorySearch, AListingKeptFromBeforeSeesEveryLaterChange) {
  write_file("a.mod", mode_image());
  write_file("b.mod", mode_image());
  write_file("c.mod", mode_image());
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the directory settles
  EXPECT_EQ(search("*.mod").size(), 3u);
  EXPECT_EQ(search("*.mod").size(), 3u);
  write_file("b.mod", bytes(600));
  write_file("d.mod", mode_image());
  std::filesystem::remove("a.mod");
  std::vector<listed> want = {{"b.mod", "b.mod", 600}, {"c.mod", "c.mod", 518}, {"d.mod", "d.mod", 518}};
  EXPECT_EQ(search("*.mod"), want);
  std::filesystem::remove("d.mod");
  want.pop_back();
  EXPECT_EQ(search("*.mod"), want);
}

// The search and the case variants of a name read one kept listing of a
// settled directory, whichever lists it first: each finds what it would
// alone, links, directories and dot files passed over by the search and
// directories found by the case variants, and each sees a later change.
TEST_F(DirectorySearch, TheSearchAndTheCaseVariantsShareOneListing) {
  write_file("b.mod", mode_image());
  write_file(".a.mod", mode_image());
  std::filesystem::create_directory("Sub.mod");
  ASSERT_EQ(symlink("b.mod", "c.mod"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the directory settles
  char resolved[64];
  auto resolve = [&resolved](const char* name) {
    return resolve_name(name, resolved, sizeof resolved) ? std::string(resolved) : std::string("(refused)");
  };
  EXPECT_EQ(resolve("B.MOD"), "b.mod");  // listed for the case variants
  EXPECT_EQ(resolve(".A.MOD"), ".a.mod");
  EXPECT_EQ(search("*.MOD"), (std::vector<listed>{{"b.mod", "b.mod", 518}}));
  char on_disk[64];
  ASSERT_TRUE(directory_name_on_disk("SUB.MOD", 0, 7, on_disk, sizeof on_disk));
  EXPECT_STREQ(on_disk, "Sub.mod");
  EXPECT_EQ(search("?.mod"), (std::vector<listed>{{"b.mod", "b.mod", 518}}));
  EXPECT_EQ(resolve("C.MOD"), "C.MOD");  // a link is no variant

  write_file("D.MOD", bytes(600));
  EXPECT_EQ(resolve("d.mod"), "D.MOD");
  EXPECT_EQ(search("*.mod"), (std::vector<listed>{{"D.MOD", "D.MOD", 600}, {"b.mod", "b.mod", 518}}));
}

TEST_F(DirectorySearch, SizesAbove32BitsReadAsAllOnes) {
  int fd = open("huge.mod", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 0x100000000LL + 518), 0);  // sparse, takes no space
  close(fd);
  EXPECT_EQ(search("huge.mod"), (std::vector<listed>{{"huge.mod", "huge.mod", 0xFFFFFFFFu}}));
}

TEST_F(DirectorySearch, PassesOverAMatchWhosePathDoesNotFit) {
  // 4085 characters: room for "/short.mod" in a path slot, not for a longer
  // name, which is made from inside, as no path reaches it.
  std::string deep;
  for (int i = 0; i < 16; ++i) deep += std::string(250, static_cast<char>('a' + i)) + "/";
  deep += std::string(69, 'z');
  std::filesystem::create_directories(deep);
  write_file(deep + "/short.mod", {});
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(deep);
  write_file(std::string(20, 'n') + ".mod", {});
  std::filesystem::current_path(here);
  EXPECT_EQ(search((deep + "/*.mod").c_str()), (std::vector<listed>{{"short.mod", deep + "/short.mod", 0}}));
}

// Under a Latin-1 locale the C library would fold É and é together; the
// search folds A to Z only, so é finds nothing while e still finds E.
TEST_F(DirectorySearch, FoldsAsciiLettersOnlyWhateverTheLocale) {
  std::string locales = dir + "/locales";
  std::filesystem::create_directory(locales);
  std::string make = "localedef -i fr_FR -f ISO-8859-1 " + locales + "/fr_FR.ISO-8859-1 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0) << "localedef (package locales) could not build a Latin-1 locale";
  setenv("LOCPATH", locales.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_CTYPE, "fr_FR.ISO-8859-1"), nullptr);
  write_file("\xc9T\xc9.MOD", mode_image());
  write_file("ETE.MOD", mode_image());
  bool accented_matched = wildcard_match("\xe9t\xe9.mod", "\xc9T\xc9.MOD");
  std::vector<listed> accented = search("\xe9t\xe9.mod"), plain = search("ete.mod");
  char resolved[32];
  bool resolved_fits = resolve_name("\xe9t\xe9.mod", resolved, sizeof resolved);
  std::setlocale(LC_CTYPE, "C");
  unsetenv("LOCPATH");
  EXPECT_FALSE(accented_matched);
  EXPECT_TRUE(accented.empty());
  EXPECT_EQ(plain, (std::vector<listed>{{"ETE.MOD", "ETE.MOD", 518}}));
  ASSERT_TRUE(resolved_fits);
  EXPECT_STREQ(resolved, "\xe9t\xe9.mod");
}
