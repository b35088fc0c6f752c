// The fixture of the start-up tests: a scratch directory to fill with mode
// and template files, the built korvalen run in it, and the texts that a run
// prints (the help text as the binary shows it, the engine's line per file).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "clone_outcome.h"
#include "program_runner.h"
#include "test_support.h"

// A file of size bytes whose content tells offsets apart (seed varies it).
bytes patterned(size_t size, uint8_t seed = 0);

// A current 618-byte template: the mask cut or padded to 518 bytes, the
// flags padded with 0 to 50.
bytes current_template(const bytes& mask, const std::vector<int16_t>& flags = {});

// The help text that `korvalen -h` prints, read once per test binary.
const std::string& help_text();

// A command line as --history shows it, written with POSIX single quotes
// around words without a quote of their own: under test on Windows, the
// double quotes cmd takes instead.
std::string in_platform_quotes(std::string line);

// The line a run that would open the menu prints without a terminal.
extern const char* const menu_needs_terminal;
// The same after "y" at the create prompt of a batch run (-d).
extern const char* const menu_for_template_needs_terminal;

class StartupRun : public ScratchDir {
 protected:
  void put(const std::string& name, const bytes& data) { write_file(dir + "/" + name, data); }
  // Every file of the directory with its bytes.
  std::map<std::string, bytes> snapshot() const;
  program_run korvalen(const std::vector<std::string>& args, const std::string& input = "");
  // A source mode and a template with a few windows set.
  void put_default_files();
};
