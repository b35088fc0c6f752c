// The clone of the page: the chosen mode images put on the memory file
// system as files of their own, the clone engine run over them as the
// batch run runs it over a target entry, and what it leaves in each file
// taken back. Each clone names its files afresh, so no listing of an
// earlier one is taken for theirs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/engine/clone_engine.h"
#include "core/files/file_platform.h"
#include "core/state/program_state.h"
#include "web/memory_files.h"
#include "web/page_api.h"

namespace {

int clone_number = 0;
uint8_t* images = nullptr;
int image_count = 0;
int cloned = 0;

std::string clone_prefix() { return std::string(page_directory()) + "/c" + std::to_string(clone_number) + "_"; }

std::string image_path(int k) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d.mod", k);
  return clone_prefix() + digits;
}

// The image's number from the bare name it was given; -1 for another.
int image_of(const char* name) {
  const char* digits = std::strchr(name, '_');
  if (!digits) return -1;
  int k = std::atoi(digits + 1);
  return k >= 0 && k < image_count ? k : -1;
}

void take_outcome(const clone_outcome& outcome) {
  int k = image_of(outcome.name);
  if (k < 0) return;
  bool merged = outcome.result == clone_result::done || outcome.result == clone_result::withheld;
  if (!merged) return;
  ++cloned;
  if (outcome.result == clone_result::withheld) std::memcpy(images + k * mode_size, outcome.new_image, mode_size);
}

}  // namespace

void page_set_source() { std::memcpy(program.source_image, page_buffer(mode_size), mode_size); }

int page_clone(int count, bool withheld) {
  if (count <= 0) return 0;
  ++clone_number;
  images = page_buffer(count * mode_size);
  image_count = count;
  cloned = 0;
  int put = 0;
  while (put < count && put_file(image_path(put), images + put * mode_size, mode_size)) ++put;
  bool all_put = put == count;
  if (all_put) {
    std::string entry = clone_prefix() + "*";
    clone_into_pattern(entry.c_str(), take_outcome, withheld ? clone_writes::withheld : clone_writes::made);
  }
  for (int k = 0; k < put; ++k) {
    if (all_put && !withheld && !take_file(image_path(k), images + k * mode_size, mode_size)) all_put = false;
    remove_file(image_path(k).c_str());
  }
  return all_put ? cloned : -1;
}
