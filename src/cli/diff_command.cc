// --diff: the windows, the title and the other offsets in which two mode
// files differ, with the exit status of cmp and diff.
#include "cli/image_changes.h"
#include "cli/inspected_file.h"
#include "cli/long_commands.h"
#include "core/directory_search.h"
#include "core/program_state.h"
#include "ui/console.h"
#include "ui/program_exit.h"

namespace {

constexpr int same = 0, different = 1, trouble = 2;

// Reads the mode file name reaches; ends the run with status 2 when it
// cannot.
void read_mode(const char* name, file_bytes& bytes) {
  if (!find_named_file(name)) {
    print_at_cursor("\nCannot compare %s: %s.\n", name, why_not_found(name));
    end_program(trouble);
  }
  if (found_file.size != mode_size) {
    print_at_cursor("\nCannot compare %s: %lu bytes, not a 518-byte mode file.\n", found_file.path,
                    static_cast<unsigned long>(found_file.size));
    end_program(trouble);
  }
  if (!read_found_file(bytes)) {
    print_at_cursor("\nCannot compare %s: it cannot be read.\n", found_file.path);
    end_program(trouble);
  }
}

}  // namespace

void run_diff(int count, char** names) {
  if (count != 2) {
    print_at_cursor("\n--diff compares two mode files: korvalen --diff A B\n");
    end_program(trouble);
  }
  file_bytes a, b;
  read_mode(names[0], a);
  read_mode(names[1], b);
  end_program(print_image_changes(a.data, b.data, "") ? different : same);
}
