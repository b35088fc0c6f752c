// The option scan and the messages of start-up, as a person meets them from
// the command line: exact standard output, status 0, and no file touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/state/version.h"
#include "startup_fixture.h"

namespace {

// Runs the program with chosen arguments in a directory of chosen files and compares what it
// prints, byte for byte. Most cases are rows of one table, which a parameterized test turns into
// files, a run and an expected text put together from up to three parts. The tests after the table
// cover what a row cannot express: line width, control characters, names Windows will not keep,
// and names too long to print whole. Where a test must prove that nothing was written, it takes a
// snapshot once its files are in place and compares it after the runs.
struct file_entry {
  std::string name;
  size_t size;
};

// The sizes that pass the tests for a template and a source. A row that needs either file missing
// or of another size lists its files in full instead of using these.
const std::vector<file_entry> defaults = {{"korvalen.mct", 618}, {"mode1.mod", 518}};

// Takes the list by value, so the defaults are appended to a copy and the row's own files come
// first.
std::vector<file_entry> with_defaults(std::vector<file_entry> more) {
  more.insert(more.end(), defaults.begin(), defaults.end());
  return more;
}

// One row of the table. The expected output is always output, then the help text if help is set,
// then after_help, so a row can say that messages were printed before the help cut the scan short.
struct message_case {
  // Names the row twice: in the generated test name, where punctuation becomes underscores, and
  // unchanged in failure messages through PrintTo.
  const char* what;
  std::vector<file_entry> files;
  std::vector<std::string> args;
  std::string output;  // printed before the help text when help is true
  bool help = false;
  std::string after_help;  // --help: the long options after the usage text
};

// GoogleTest finds this by its argument's type. Without it a failing row would be shown as a dump
// of the struct's bytes.
void PrintTo(const message_case& c, std::ostream* os) { *os << c.what; }

// Where the journal is and how to empty it, in the words of the platform
// under test: a Windows user has no rm.
std::string journal_lines() {
  // The variables are expected by name, not expanded, so the text is the same whatever the
  // environment of the run holds.
  if (testing_windows_build())
    return "\n  The undo journal: %LOCALAPPDATA%\\Korvalen, 20 runs and 64 MB at most;"
           "\n  rd /s /q \"%LOCALAPPDATA%\\Korvalen\" empties it in cmd, and in PowerShell"
           "\n  Remove-Item -Recurse \"$env:LOCALAPPDATA\\Korvalen\".\n";
  return "\n  The undo journal: $XDG_STATE_HOME/korvalen (~/.local/state/korvalen), 20 runs"
         "\n  and 64 MB at most; rm -r empties it.\n";
}

// Must stay above the table: objects at namespace scope in one file are initialized in the order
// they are defined, and the --help rows copy this string. The journal's lines come last because
// they differ by platform.
const std::string long_options =
    "\n  Long options:"
    "\n               --show FILE...  what mode files and templates hold, in words"
    "\n               --diff A B      the windows in which two mode files differ"
    "\n               --dry-run       a batch run that only tells what would change"
    "\n               --set WINDOW=VALUE FILE..."
    "\n                               sets a window's value in mode files, CLONE or"
    "\n                               NOCLONE in templates; --set may be repeated"
    "\n               --set-from TABLE.csv"
    "\n                               sets the values of a table like --show --csv's"
    "\n               --json          --show, --diff, --dry-run, --set, --set-from and"
    "\n                               --history as one JSON document"
    "\n               --csv           --show as a table, one row per mode file"
    "\n               --history       the runs that wrote files by number, newest first"
    "\n               --undo [N]      puts back what run N wrote (default: the newest)"
    "\n               --no-undo       runs without a journal entry, so without an undo"
    "\n               --directory DIR works in DIR, as if started there"
    "\n               --help          this text"
    "\n               --version       the program's version"
    "\n  Forms (any may take --directory DIR and --no-undo):"
    "\n  korvalen [-h] [-d] [-t template] [-s source] [modes...]"
    "\n  korvalen --dry-run [--json] [-t template] [-s source] [modes...]"
    "\n  korvalen --show [--json | --csv] file..."
    "\n  korvalen --diff [--json] a b"
    "\n  korvalen [--dry-run] [--json] --set window=value [--set window=value] file..."
    "\n  korvalen [--dry-run] [--json] --set-from table.csv"
    "\n  korvalen --history [--json]"
    "\n  korvalen [--dry-run] --undo [N]"
    "\n  korvalen --help | --version" +
    journal_lines();

const std::string long31(31, 'a');  // 35 characters with ".mod"
const std::string long30(30, 'b');  // 34 with ".mod": fits
const std::string version_line = std::string("Korvalen ") + program_version + "\n";

// Rows pin details that are easy to lose. A value after -t or -s that starts with a hyphen, or has
// a dot but not the exact lower-case extension, brings up the help, while a target such as
// notes.txt just gets .mod added. A bad target is reported and the scan goes on; a bad template or
// source ends it, so "later" is not mentioned after bad.mct. The missing-source message ends in a
// full stop, the missing-target one does not.
const std::vector<message_case> cases = {
    {"-h", defaults, {"-h"}, "", true},
    {"-H", defaults, {"-H"}, "", true},
    {"-help", defaults, {"-help"}, "", true},
    {"-hx", defaults, {"-hx"}, "", true},
    {"--help", defaults, {"--help"}, "", true, long_options},
    {"--help in its place", defaults, {"-d", "x", "--help", "y", "-t"}, "\nCannot find x.mod\n", true, long_options},
    {"-t last", defaults, {"-d", "-t"}, "", true},
    {"-s last", defaults, {"-d", "-s"}, "", true},
    {"-t -d", defaults, {"-t", "-d"}, "", true},
    {"-s -x", defaults, {"-s", "-x", "-d"}, "", true},
    {"-s star", defaults, {"-s", "mode*.mod"}, "", true},
    {"-s question", defaults, {"-s", "m?de1"}, "", true},
    {"-s wrong dot", defaults, {"-s", "mode1.txt"}, "", true},
    {"-t FOO.MCT", defaults, {"-t", "FOO.MCT"}, "", true},
    {"help after messages, rest unread", defaults, {"-d", "x", "-h", "y", "-t"}, "\nCannot find x.mod\n", true},
    {"--version", defaults, {"--version", "-h"}, version_line},
    {"--version in its place", defaults, {"-d", "x", "--version", "y"}, "\nCannot find x.mod\n" + version_line},
    {"-t foo uses foo.mct", {{"foo.mct", 618}, {"mode1.mod", 518}}, {"-d", "-t", "foo"}, ""},
    {"-T foo", {{"foo.mct", 618}, {"mode1.mod", 518}}, {"-d", "-T", "foo"}, ""},
    {"-Tfoo bar takes bar", {{"bar.mct", 618}, {"mode1.mod", 518}}, {"-D", "-Tfoo", "bar"}, ""},
    {"last -t counts",
     {{"one.mct", 618}, {"two.mct", 618}, {"mode1.mod", 518}},
     {"-d", "-t", "one", "-t", "two.mct"},
     ""},
    {"-s names the source", {{"korvalen.mct", 618}, {"src.mod", 518}}, {"-d", "-Sx", "src"}, ""},
    {"-x is a target", defaults, {"-d", "-x"}, "\nCannot find -x.mod\n"},
    {"lone hyphen is a target", defaults, {"-d", "-"}, "\nCannot find -.mod\n"},
    {"a dot is no extension", defaults, {"-d", "notes.txt"}, "\nCannot find notes.txt.mod\n"},
    {"upper-case extension gets .mod", defaults, {"-d", "MODE2.MOD"}, "\nCannot find MODE2.MOD.mod\n"},
    {"target of the wrong size",
     with_defaults({{"big.mod", 600}}),
     {"-d", "big"},
     "\nbig.mod is not a valid mode file.\n"},
    {"scan goes on after a bad target",
     with_defaults({{"big.mod", 600}}),
     {"-d", "nope", "big", "-x"},
     "\nCannot find nope.mod\n\nbig.mod is not a valid mode file.\n\nCannot find -x.mod\n"},
    {"template of the wrong size",
     {{"korvalen.mct", 617}, {"mode1.mod", 518}},
     {"-d"},
     "\nkorvalen.mct is not a valid template file.\n"},
    {"-t of the wrong size ends the scan",
     with_defaults({{"bad.mct", 518}}),
     {"-d", "nope", "-t", "bad", "later"},
     "\nCannot find nope.mod\n\nbad.mct is not a valid template file.\n"},
    {"-s missing", defaults, {"-d", "-s", "gone"}, "\nCannot find gone.mod.\n"},
    {"-s of the wrong size",
     with_defaults({{"src.mod", 618}}),
     {"-d", "-s", "src.mod", "x"},
     "\nsrc.mod is not a valid source file.\n"},
    {"default source of the wrong size",
     {{"korvalen.mct", 618}, {"mode1.mod", 517}},
     {"-d"},
     "\nmode1.mod is not a valid source file.\n"},
    {"size tested on the exact name that opens",
     {{"korvalen.mct", 618}, {"MODE1.MOD", 518}, {"mode1.mod", 600}},
     {"-d", "-s", "mode1"},
     "\nmode1.mod is not a valid source file.\n"},
    {"default source missing", {{"korvalen.mct", 618}}, {"-d"}, "\nUnable to read mode source file mode1.mod"},
    {"-d with no targets", defaults, {"-d"}, ""},
    {"target too long, scan goes on",
     defaults,
     {"-d", long31, "-x"},
     "\n" + long31 +
         ": name too long for a target mode (34 characters at most).\n"
         "\nCannot find -x.mod\n"},
    {"target of 34 with .mod fits", defaults, {"-d", long30}, "\nCannot find " + long30 + ".mod\n"},
    {"template too long",
     defaults,
     {"-d", "-t", long31, "x"},
     "\n" + long31 + ": name too long for a template (34 characters at most).\n"},
    {"source too long",
     defaults,
     {"-d", "-s", long31 + ".mod", "x"},
     "\n" + long31 + ".mod: name too long for a source mode (34 characters at most).\n"},
    {"no arguments opens the menu", defaults, {}, menu_needs_terminal},
};

// Uses WithParamInterface rather than TestWithParam because StartupRun already brings in
// testing::Test, and a second copy of that base would make the fixture ambiguous.
class StartupMessages : public StartupRun, public ::testing::WithParamInterface<message_case> {};

TEST_P(StartupMessages, PrintsExactlyAndTouchesNoFile) {
  const message_case& c = GetParam();
  // Templates get patterned bytes as well: these rows depend on a file's name and size, not on
  // what it holds.
  for (const file_entry& f : c.files) put(f.name, patterned(f.size));
  // Taken after the row's files are written and before the run, so a difference at the end can
  // only come from the run.
  auto before = snapshot();
  program_run run = korvalen(c.args);
  // For "--help in its place" this joins the "Cannot find x.mod" message, the usage text and the
  // long options, in that order; y and -t after --help leave no trace.
  EXPECT_EQ(run.output, c.output + (c.help ? help_text() : "") + c.after_help);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(snapshot(), before);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique. Row 8, "-t -d", becomes "_t__d_8"; the index keeps apart rows whose punctuation is all
// that differs.
INSTANTIATE_TEST_SUITE_P(Table, StartupMessages, ::testing::ValuesIn(cases), [](const auto& info) {
  std::string name;
  // The cast matters because isalnum is undefined for a negative char.
  for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name + "_" + std::to_string(info.index);
});

// The reference the table compares with must be the help itself.
TEST(StartupHelp, IsTheUsageText) {
  // If help_text() were empty, a program that printed no help could still match the table. These
  // two phrases tie it to real usage text.
  EXPECT_NE(help_text().find("Usage: korvalen [-h] [-d] [-t template] [-s source] [modes...]"), std::string::npos);
  EXPECT_NE(help_text().find("Tally Ho!"), std::string::npos);
}

// --help is read in a terminal of 80 columns: no line of it wraps there.
TEST_F(StartupRun, HelpFitsAnEightyColumnTerminal) {
  program_run run = korvalen({"--help"});
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(run.output);
  // getline drops the newline, so 80 counts the text alone. size() counts bytes, so a line with
  // non-ASCII characters would be held to fewer than 80 columns.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The user's text reaches standard output as plain text, never as a
// control sequence.
TEST_F(StartupRun, NamesWithControlCharactersPrintAsText) {
  put_default_files();
  // The first name holds the sequences that clear a screen and begin a window title, the second
  // one that moves the cursor. One goes in as a target and one as a source, so both messages are
  // covered.
  program_run run = korvalen({"-d", "\x1b[2J\x1b]0;x", "-s", "\x1b[H"});
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
  // Without this, a run that printed nothing would pass the check for escape bytes.
  EXPECT_NE(run.output.find("Cannot find "), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

// A name Windows keeps for a device, in whatever form, is refused with its
// reason wherever a file is named, and nothing is made or written: a
// template or source so named ends the run, a target is left out.
TEST_F(StartupRun, WindowsDeviceNamesAreRefusedWithTheirReason) {
  if (!testing_windows_build()) GTEST_SKIP() << "only Windows keeps names for devices";
  put_default_files();
  put("night.mod", patterned(518, 4));
  const std::string device = ": the name of a Windows device, never of a file.\n";
  // The names vary what could hide a device: an added or typed extension, letter case, a blank
  // before the extension, and a superscript one as the port digit, written as the UTF-8 bytes C2
  // B9. A refused name leaves --show at status 0 but gives --diff status 2.
  struct {
    std::vector<std::string> args;
    std::string output;
    int status;
  } cases[] = {
      {{"-d", "-t", "nul"}, "\nnul.mct" + device, 0},
      {{"-d", "-t", "COM1"}, "\nCOM1.mct" + device, 0},
      {{"-d", "-s", "aux"}, "\naux.mod" + device, 0},
      {{"-d", "-s", "lpt\xC2\xB9"}, "\nlpt\xC2\xB9.mod" + device, 0},
      {{"--dry-run", "prn", "Con .mod"}, "\nprn.mod" + device + "\nCon .mod" + device, 0},
      {{"--show", "nul.mod", "com9.mct"},
       "\nCannot show nul.mod: the name of a Windows device, never of a file.\n"
       "\nCannot show com9.mct: the name of a Windows device, never of a file.\n",
       0},
      {{"--diff", "night.mod", "AUX.MOD"},
       "\nCannot compare AUX.MOD: the name of a Windows device, never of a file.\n",
       2},
  };
  // One snapshot serves all rows and is compared after the loop, so a stray file fails the test
  // without telling which row made it.
  auto before = snapshot();
  for (const auto& c : cases) {
    // A single hyphen marks a batch run, which reports on standard output. --dry-run starts with
    // two but is a batch run as well, hence the exception below.
    program_run run = korvalen(c.args);
    // The long commands tell what went wrong on standard error.
    bool long_command = c.args[0].rfind("--", 0) == 0 && c.args[0] != "--dry-run";
    EXPECT_EQ(long_command ? run.errors : run.output, c.output) << c.args[1];
    EXPECT_EQ(run.status, c.status) << c.args[1];
  }
  EXPECT_EQ(snapshot(), before);
}

// A name that ends in a dot or a blank, which Windows would take for the
// name without them, is refused with that reason wherever a name is taken:
// no create prompt for a template, no file read or written under it.
TEST_F(StartupRun, WindowsNamesEndingInADotOrABlankAreRefusedWithTheirReason) {
  if (!testing_windows_build()) GTEST_SKIP() << "POSIX keeps every byte of a name";
  put_default_files();
  // This is the file Windows would open for "KORVALEN.mct." once the dot is dropped. With a
  // template there, a run that accepted the name would go on instead of failing for want of a
  // file.
  put("KORVALEN.MCT", current_template(bytes(518, 1)));
  put("night.mod", patterned(518, 4));
  const std::string dropped = ": a name that ends in a dot or a blank, which Windows would drop.\n";
  // No directory sub is made, so the row with sub\radios.mct.. also shows that the name is refused
  // for its ending before a missing directory is reported.
  struct {
    std::vector<std::string> args;
    std::string output;
    int status;
  } cases[] = {
      {{"-t", "KORVALEN.mct."}, "\nKORVALEN.mct." + dropped, 0},
      {{"-d", "-t", "KORVALEN.mct ", "night"}, "\nKORVALEN.mct " + dropped, 0},
      {{"-d", "-t", "sub\\radios.mct.."}, "\nsub\\radios.mct.." + dropped, 0},
      {{"-d", "-s", "mode1.mod."}, "\nmode1.mod." + dropped, 0},
      {{"-d", "night.mod.", "night.mod "}, "\nnight.mod." + dropped + "\nnight.mod " + dropped, 0},
      {{"--show", "night.mod."},
       "\nCannot show night.mod.: a name that ends in a dot or a blank, which Windows would drop.\n",
       0},
  };
  auto before = snapshot();
  for (const auto& c : cases) {
    // The "y" would answer a create prompt if one appeared, so a template made by mistake would
    // show up in the snapshot.
    program_run run = korvalen(c.args, "y");
    // --dry-run needs no exception here, as --show is the only long command in this table.
    bool long_command = c.args[0].rfind("--", 0) == 0;
    EXPECT_EQ(long_command ? run.errors : run.output, c.output) << c.args[1];
    EXPECT_EQ(run.status, c.status) << c.args[1];
  }
  EXPECT_EQ(snapshot(), before);
}

// A name far too long for any slot is shortened in the middle in the
// message that names it, at the start of a character, so the reason and
// the line's end are printed whole.
TEST_F(StartupRun, AVeryLongNameIsShortenedInTheMiddleOfItsMessage) {
  put_default_files();
  std::string path;
  // 22 directories of 200 letters and a slash make 4,422 characters, and the 15 of the last name
  // bring the path to 4,437.
  for (int i = 0; i < 22; ++i) path += std::string(200, static_cast<char>('a' + i)) + "/";
  path += "x-wind-crossing";
  ASSERT_EQ(path.size(), 4437u);
  path = std::string(10, 'p') + path;  // 4,447 characters
  std::string euros;                   // 3 bytes a character
  for (int i = 0; i < 1000; ++i) euros += "\u20AC";
  // Builds the expected text from byte counts given by hand, so the test does not repeat the
  // program's own search for a character's start.
  auto shortened = [](const std::string& name, size_t head, size_t tail) {
    return name.substr(0, head) + "..." + name.substr(name.size() - tail);
  };
  // Each side keeps up to 250 bytes. For the euros 250 would cut into a character, since 83 of
  // them take 249 bytes, so both sides give way to 249.
  const std::string shown = shortened(path, 250, 250), shown_euros = shortened(euros, 249, 249);
  // The batch messages state the limit of 34 characters, while --show and --diff say only that the
  // name is too long. In the --diff row mode1.mod exists, so the complaint can only be about the
  // second name.
  const struct {
    std::vector<std::string> args;
    std::string output;
  } runs[] = {
      {{"-d", path}, "\n" + shown + ": name too long for a target mode (34 characters at most).\n"},
      {{"-d", euros}, "\n" + shown_euros + ": name too long for a target mode (34 characters at most).\n"},
      {{"-d", "-t", path}, "\n" + shown + ": name too long for a template (34 characters at most).\n"},
      {{"--show", path}, "\nCannot show " + shown + ": name too long.\n"},
      {{"--diff", "mode1.mod", path}, "\nCannot compare " + shown + ": name too long.\n"},
  };
  setenv("LC_ALL", "C.UTF-8", 1);
  // The batch run's messages on standard output, the long commands' on
  // standard error.
  for (const auto& r : runs) {
    program_run run = korvalen(r.args);
    EXPECT_EQ(r.args[0].rfind("--", 0) == 0 ? run.errors : run.output, r.output) << r.args[1];
  }
  unsetenv("LC_ALL");
}

}  // namespace
