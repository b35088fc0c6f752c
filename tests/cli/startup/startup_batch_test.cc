// Batch runs from the command line: the heading per target entry, the
// engine's line per file, and the bytes of every file afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "startup_fixture.h"

namespace {

struct StartupBatch : StartupRun {
  bytes source = patterned(518, 1);
  bytes mask = bytes(518, 0);
  void SetUp() override {
    StartupRun::SetUp();
    // Selected bytes at both ends and in the middle; 2 and 255 select nothing.
    for (int k : {0, 349, 350, 351, 353, 354, 517}) mask[k] = 1;
    for (int k : {1, 352, 516}) mask[k] = 2;
    mask[200] = 255;
    put("korvalen.mct", current_template(mask));
    put("mode1.mod", source);
  }
};

TEST_F(StartupBatch, ClonesOnlySelectedBytesIntoEachEntryInOrder) {
  bytes b = patterned(518, 2), a = patterned(518, 3);
  put("b.mod", b);
  put("a.mod", a);
  program_run run = korvalen({"-d", "b", "a.mod", "b"});
  EXPECT_EQ(run.output, "\nFilename = b.mod\n" + done_line("b.mod") + "\nFilename = a.mod\n" + done_line("a.mod") +
                            "\nFilename = b.mod\n" + done_line("b.mod"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file("a.mod"), cloned(a, source, mask));
  EXPECT_EQ(read_file("b.mod"), cloned(b, source, mask));
  EXPECT_EQ(read_file("mode1.mod"), source);
}

TEST_F(StartupBatch, WildcardWritesEveryModeAndSkipsTheRest) {
  // The first match decides acceptance; later ones the engine tests itself.
  bytes a = patterned(518, 2), c = patterned(518, 4), music = patterned(600, 5), locked = patterned(518, 6);
  put("a.mod", a);
  put("c.mod", c);
  put("locked.mod", locked);
  put("music.mod", music);
  put("notes.txt", patterned(518, 7));
  chmod((dir + "/locked.mod").c_str(), 0444);
  program_run run = korvalen({"-d", "*.mod"});
  EXPECT_EQ(run.output, "\nFilename = *.mod\n" + done_line("a.mod") + done_line("c.mod") +
                            skipped_open_line("locked.mod") + done_line("mode1.mod") + skipped_size_line("music.mod"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file("a.mod"), cloned(a, source, mask));
  EXPECT_EQ(read_file("c.mod"), cloned(c, source, mask));
  EXPECT_EQ(read_file("locked.mod"), locked);
  EXPECT_EQ(read_file("music.mod"), music);
  EXPECT_EQ(read_file("mode1.mod"), source);
  EXPECT_EQ(read_file("notes.txt"), patterned(518, 7));
}

TEST_F(StartupBatch, NamesResolveWithoutRegardToCase) {
  std::filesystem::rename(dir + "/korvalen.mct", dir + "/KORVALEN.MCT");
  std::filesystem::rename(dir + "/mode1.mod", dir + "/MODE1.MOD");
  bytes t = patterned(518, 2);
  put("TARGET.MOD", t);
  program_run run = korvalen({"-d", "-s", "mode1", "target"});
  EXPECT_EQ(run.output, "\nFilename = target.mod\n" + done_line("TARGET.MOD"));
  EXPECT_EQ(read_file("TARGET.MOD"), cloned(t, source, mask));
  EXPECT_FALSE(file_exists("target.mod"));
  EXPECT_FALSE(file_exists("korvalen.mct"));
}

// A plain target name is tested and written as the one file it opens; a
// case variant beside it of another size neither refuses it nor is touched.
// A plain name reaches the file a pattern would: only A to Z fold, so
// ÉTÉ is not été, on Windows too, whose file system would fold É itself.
// A template that would stand in été.mct's place is not made over it.
TEST_F(StartupBatch, OnlyAToZFoldInAPlainNameAsInAPattern) {
  bytes t = patterned(518, 2);
  put("\xC3\xA9t\xC3\xA9.mod", t);
  put("\xC3\xA9t\xC3\xA9.mct", current_template(mask));
  program_run run = korvalen({"-d", "\xC3\x89T\xC3\x89", "\xC3\x89*", "\xC3\x89T?", "\xC3\xA9T\xC3\xA9"});
  EXPECT_EQ(run.output,
            "\nCannot find \xC3\x89T\xC3\x89.mod\n\nCannot find \xC3\x89*.mod\n"
            "\nCannot find \xC3\x89T?.mod\n\nFilename = \xC3\xA9T\xC3\xA9.mod\n" +
                done_line("\xC3\xA9t\xC3\xA9.mod"));
  EXPECT_EQ(read_file("\xC3\xA9t\xC3\xA9.mod"), cloned(t, source, mask));
  if (!testing_windows_build()) return;  // elsewhere ÉTÉ.mct is simply made beside été.mct
  auto before = snapshot();
  korvalen({"-d", "-t", "\xC3\x89T\xC3\x89"}, "y");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(StartupBatch, APlainTargetIsTheFileItOpens) {
  bytes t = patterned(518, 2), music = patterned(600, 3);
  put("MODE2.MOD", music);
  put("mode2.mod", t);
  program_run run = korvalen({"-d", "mode2"});
  EXPECT_EQ(run.output, "\nFilename = mode2.mod\n" + done_line("mode2.mod"));
  EXPECT_EQ(read_file("mode2.mod"), cloned(t, source, mask));
  EXPECT_EQ(read_file("MODE2.MOD"), music);
}

TEST_F(StartupBatch, FiftyTargetsAtMost) {
  bytes t = patterned(518, 2);
  put("t.mod", t);
  std::vector<std::string> args{"-d"};
  for (int i = 0; i < 52; ++i) args.push_back("t");
  program_run run = korvalen(args);
  std::string expected;
  for (int i = 0; i < 2; ++i) expected += "\nt: too many target modes (50 at most), left out.\n";
  for (int i = 0; i < 50; ++i) expected += "\nFilename = t.mod\n" + done_line("t.mod");
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(read_file("t.mod"), cloned(t, source, mask));
}

}  // namespace

namespace {

// A Windows user's paths: a backslash separates directories as '/' does,
// a directory typed in another case is found, and a drive prefix belongs to
// the directory part, whether it names the drive's current directory
// ("Z:sub\\a") or its root; the lines name the bare file.
TEST_F(StartupBatch, WindowsPathsReachTheirDirectories) {
  if (!testing_windows_build()) GTEST_SKIP() << "a backslash is a name's own byte on POSIX";
  // The absolute path must fit a target entry: a short directory under
  // /tmp, which wine shows as Z:\\tmp.
  char elsewhere[] = "/tmp/kvXXXXXX";
  ASSERT_NE(mkdtemp(elsewhere), nullptr);
  std::string absolute = std::string("Z:") + elsewhere + "/ABS";
  std::replace(absolute.begin(), absolute.end(), '/', '\\');
  bytes sub_mask(518, 0), sub_source = patterned(518, 9), a = patterned(518, 2), night = patterned(518, 3),
                          north = patterned(518, 4), far = patterned(518, 5), decoy = patterned(518, 6);
  for (int k : {5, 300, 517}) sub_mask[k] = 1;
  std::filesystem::create_directory(dir + "/sub");
  put("sub/radios.mct", current_template(sub_mask));
  put("sub/mode1.mod", sub_source);
  put("sub/a.mod", a);
  put("sub/night.mod", night);
  put("north.mod", north);
  put("a.mod", decoy);
  write_file(std::string(elsewhere) + "/abs.mod", far);
  program_run run = korvalen(
      {"-d", "-t", "sub\\radios", "-s", "SUB\\mode1", "sub\\*.mod", "SUB\\night", "Z:sub\\a", "Z:n*", absolute});
  std::filesystem::remove_all(elsewhere);
  EXPECT_EQ(run.output, "\nFilename = sub\\*.mod\n" + done_line("a.mod") + done_line("mode1.mod") +
                            done_line("night.mod") + "\nFilename = SUB\\night.mod\n" + done_line("night.mod") +
                            "\nFilename = Z:sub\\a.mod\n" + done_line("a.mod") + "\nFilename = Z:n*.mod\n" +
                            done_line("north.mod") + "\nFilename = " + absolute + ".mod\n" + done_line("abs.mod"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file("sub/a.mod"), cloned(a, sub_source, sub_mask));
  EXPECT_EQ(read_file("sub/night.mod"), cloned(night, sub_source, sub_mask));
  EXPECT_EQ(read_file("north.mod"), cloned(north, sub_source, sub_mask));
  EXPECT_EQ(read_file("sub/mode1.mod"), sub_source);
  EXPECT_EQ(read_file("sub/radios.mct"), current_template(sub_mask));
  EXPECT_EQ(read_file("a.mod"), decoy);
  EXPECT_EQ(read_file("mode1.mod"), source);
  EXPECT_EQ(read_file("korvalen.mct"), current_template(mask));
}

// On POSIX the same entries name files whose names hold the backslash, and
// leave the directory of that name alone.
TEST_F(StartupBatch, ABackslashIsANameByteOnPosix) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows separates directories at a backslash";
  bytes a = patterned(518, 2), in_sub = patterned(518, 3);
  put("sub\\a.mod", a);
  std::filesystem::create_directory(dir + "/sub");
  put("sub/a.mod", in_sub);
  put("sub/mode1.mod", patterned(518, 9));
  EXPECT_EQ(korvalen({"-d", "-s", "sub\\mode1"}).output, "\nCannot find sub\\mode1.mod.\n");
  program_run run = korvalen({"-d", "sub\\*.mod", "SUB\\a"});
  EXPECT_EQ(run.output, "\nFilename = sub\\*.mod\n" + done_line("sub\\a.mod") + "\nFilename = SUB\\a.mod\n" +
                            done_line("sub\\a.mod"));
  EXPECT_EQ(read_file("sub\\a.mod"), cloned(a, source, mask));
  EXPECT_EQ(read_file("sub/a.mod"), in_sub);
}

// A directory, a link or a FIFO under the name as typed never hides the
// ordinary file that differs from it only in case: the plain name reaches
// the same file as a wildcard would, for target, template and source alike.
TEST_F(StartupBatch, AnotherKindOfFileNeverHidesTheOrdinaryCaseVariant) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows keeps no two names that differ only in case";
  bytes t = patterned(518, 2), elsewhere = patterned(518, 3);
  put("a.mod", t);
  std::filesystem::create_directory(dir + "/A.mod");
  put("elsewhere.mod", elsewhere);
  std::filesystem::create_symlink("elsewhere.mod", dir + "/B.mod");
  put("b.mod", t);
  ASSERT_EQ(mkfifo((dir + "/C.mod").c_str(), 0666), 0);
  put("c.mod", t);
  std::filesystem::rename(dir + "/korvalen.mct", dir + "/tmpl.mct");
  std::filesystem::create_directory(dir + "/TMPL.mct");
  std::filesystem::rename(dir + "/mode1.mod", dir + "/src.mod");
  std::filesystem::create_symlink("elsewhere.mod", dir + "/SRC.mod");
  program_run run = korvalen({"-d", "-t", "TMPL", "-s", "SRC", "A", "B", "C"});
  EXPECT_EQ(run.output, "\nFilename = A.mod\n" + done_line("a.mod") + "\nFilename = B.mod\n" + done_line("b.mod") +
                            "\nFilename = C.mod\n" + done_line("c.mod"));
  for (const char* name : {"a.mod", "b.mod", "c.mod"})
    EXPECT_EQ(read_file(dir + "/" + name), cloned(t, source, mask)) << name;
  EXPECT_EQ(read_file(dir + "/elsewhere.mod"), elsewhere);
}

// A name that begins with a dot is tested by its size as any other name is:
// a target, a source, a template of the wrong size is refused, a legacy
// template is upgraded.
TEST_F(StartupBatch, AHiddenNameGetsTheSameSizeTests) {
  bytes t = patterned(518, 2), notes = patterned(5000, 3), music = patterned(600, 4);
  put(".t.mod", t);
  put(".music.mod", music);
  put(".notes.mct", notes);
  put(".short.mod", patterned(517, 5));
  EXPECT_EQ(korvalen({"-d", "-t", ".notes.mct"}).output, "\n.notes.mct is not a valid template file.\n");
  EXPECT_EQ(korvalen({"-d", "-s", ".short.mod"}).output, "\n.short.mod is not a valid source file.\n");
  program_run run = korvalen({"-d", ".music", ".t"});
  EXPECT_EQ(run.output, "\n.music.mod is not a valid mode file.\n\nFilename = .t.mod\n" + done_line(".t.mod"));
  EXPECT_EQ(read_file(dir + "/.t.mod"), cloned(t, source, mask));
  EXPECT_EQ(read_file(dir + "/.music.mod"), music);
  EXPECT_EQ(read_file(dir + "/.notes.mct"), notes);

  bytes legacy = current_template(bytes(518, 1));
  legacy.resize(568);
  put(".old.mct", legacy);
  EXPECT_EQ(korvalen({"-d", "-t", ".old.mct"}).output, "");
  bytes upgraded = legacy;
  upgraded.resize(618, 0);
  EXPECT_EQ(read_file(dir + "/.old.mct"), upgraded);
}

#ifndef _WIN32
// A process allowed few open files at once (a low `ulimit -n`): the batch
// run and a scripted edit each write their block early when the next file
// finds no handle free, and reach every file, none of them skipped.
TEST_F(StartupBatch, FewOpenFilesAllowedStillReachEveryFile) {
  if (testing_windows_build()) GTEST_SKIP() << "wine needs more open files than the limit leaves";
  std::vector<bytes> images;
  std::string lines;
  for (int i = 0; i < 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%03d.MOD", i);
    images.push_back(patterned(518, static_cast<uint8_t>(i)));
    put(name, images.back());
    lines += done_line(name);
  }
  rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit few = before;
  few.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  program_run clone = korvalen({"-d", "T*"});
  std::map<std::string, bytes> cloned_files = snapshot();
  program_run set = korvalen({"--set", "sound=on", "T*"});
  setrlimit(RLIMIT_NOFILE, &before);

  EXPECT_EQ(clone.output, "\nFilename = T*.mod\n" + lines);
  for (int i = 0; i < 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%03d.MOD", i);
    EXPECT_EQ(cloned_files[name], cloned(images[i], source, mask)) << name;
  }
  EXPECT_EQ(set.status, 0) << set.output;
  EXPECT_EQ(set.output.find("cannot"), std::string::npos) << set.output;
  EXPECT_EQ(std::count(set.output.begin(), set.output.end(), '\n'), 200) << set.output;
}
#endif

}  // namespace

namespace {

// A batch run's log names a file whose name is valid UTF-8 by its own text
// under a UTF-8 locale, and by ASCII stand-ins under another.
TEST_F(StartupBatch, ALogNamesAFileInUtf8AsItsText) {
  const std::string name = "\xC3\xA9t\xC3\xA9.mod";
  put(name, patterned(518, 2));
  for (auto [locale, shown] : {std::pair{"C.UTF-8", name}, std::pair{"C", std::string("ete.mod")}}) {
    // Windows has no locale character set: its build writes UTF-8 always.
    if (testing_windows_build() && locale == std::string("C")) continue;
    setenv("LC_ALL", locale, 1);
    program_run run = korvalen({"-d", "\xC3\xA9t\xC3\xA9"});
    unsetenv("LC_ALL");
    EXPECT_EQ(run.output, "\nFilename = " + shown + "\n" + done_line(shown)) << locale;
  }
}

}  // namespace
