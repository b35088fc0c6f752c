#include "cli/withheld_clone.h"

#include <cstring>

#include "cli/image_changes.h"
#include "core/program_state.h"
#include "ui/clone_lines.h"

void print_withheld_clone(const clone_outcome& outcome) {
  if (std::memcmp(outcome.old_image, outcome.new_image, mode_size) == 0) {
    print_clone_line(outcome.name, "would not change");
    return;
  }
  print_clone_line(outcome.name, "would change:");
  print_image_changes(outcome.old_image, outcome.new_image, "    ");
}
