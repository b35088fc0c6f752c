// --diff: the windows, the title and the other offsets in which two mode
// files differ, with the exit status of cmp and diff.
#include <cstring>
#include <string>
#include <vector>

#include "cli/image_changes.h"
#include "cli/inspected_file.h"
#include "cli/long_commands.h"
#include "core/directory_search.h"
#include "core/program_state.h"
#include "ui/console.h"
#include "ui/plain_stream.h"

namespace {

constexpr int same = 0, different = 1, trouble = 2;

// A pattern names the one file it matches; with more, which of them was
// meant is the user's to say. Ends the run with status 2, naming them, when
// the search that found the first match finds another.
void refuse_second_match(const char* name) {
  if (!std::strpbrk(name, "?*")) return;
  std::vector<std::string> matches{found_file.path};
  while (find_next_file()) matches.push_back(found_file.path);
  if (matches.size() == 1) return;
  print_at_cursor("\nCannot compare %s: it matches %lu files, ", name, static_cast<unsigned long>(matches.size()));
  for (size_t i = 0; i < matches.size(); ++i) {
    if (i > 0) print_at_cursor("%s", i + 1 == matches.size() ? " and " : ", ");
    print_at_cursor("%s", matches[i].c_str());
  }
  print_at_cursor("; name one.\n");
  end_program_unless_output_lost(trouble);
}

// Reads the mode file name reaches; ends the run with status 2 when it
// cannot.
void read_mode(const char* name, file_bytes& bytes) {
  if (!find_named_file(name)) {
    print_at_cursor("\nCannot compare %s: %s.\n", name, why_not_found(name));
    end_program_unless_output_lost(trouble);
  }
  refuse_second_match(name);
  if (found_file.size != mode_size) {
    print_at_cursor("\nCannot compare %s: %lu bytes, not a 518-byte mode file.\n", found_file.path,
                    static_cast<unsigned long>(found_file.size));
    end_program_unless_output_lost(trouble);
  }
  if (!read_found_file(bytes)) {
    print_at_cursor("\nCannot compare %s: it cannot be read.\n", found_file.path);
    end_program_unless_output_lost(trouble);
  }
}

}  // namespace

void run_diff(int count, char** names) {
  if (count != 2) {
    print_at_cursor("\n--diff compares two mode files: korvalen --diff A B\n");
    end_program_unless_output_lost(trouble);
  }
  file_bytes a, b;
  read_mode(names[0], a);
  read_mode(names[1], b);
  end_program_unless_output_lost(print_image_changes(a.data, b.data, "") ? different : same);
}
