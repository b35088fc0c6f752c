#include "cli/commands/withheld_clone.h"

#include <array>
#include <cstring>
#include <map>
#include <utility>

#include "cli/commands/labelled_lines.h"
#include "cli/documents/dry_run_document.h"
#include "core/state/program_state.h"
#include "core/values/image_changes.h"
#include "ui/screens/clone_lines.h"

namespace {

using mode_image = std::array<uint8_t, mode_size>;

// What each file read so far would hold after the real run's write: a file
// reached again, under the same name or another, starts from that.
std::map<std::pair<uint64_t, uint64_t>, mode_image> would_hold;

void print_changes(const uint8_t* before, const clone_outcome& outcome) {
  if (std::memcmp(before, outcome.new_image, mode_size) == 0) {
    print_clone_line(outcome.name, "would not change");
    return;
  }
  print_clone_line(outcome.name, "would change:");
  print_image_changes(before, outcome.new_image, "    ");
}

}  // namespace

void print_withheld_clone(const clone_outcome& outcome) {
  mode_image before;
  std::memcpy(before.data(), outcome.old_image, mode_size);
  if (outcome.identity.known) {
    auto [held, first_time] = would_hold.try_emplace({outcome.identity.volume, outcome.identity.index});
    if (!first_time) before = held->second;
    std::memcpy(held->second.data(), outcome.new_image, mode_size);
  }
  if (program.as_json)
    add_dry_run_file(outcome, before.data());
  else
    print_changes(before.data(), outcome);
}

void forget_withheld_clones() { would_hold.clear(); }
