/*
 * Works out in memory what a clone should leave in a target, and builds the line expected for each
 * file; the outcomes all pass through engine_line(), so they share its blanks and newline.
 */
#include "clone_outcome.h"

#include "core/state/program_state.h"

bytes cloned(const bytes& target, const bytes& source, const bytes& mask) {
  bytes out = target;
  // Bytes beyond the mask keep the target's value. source must reach every selected index, as its
  // size is not checked.
  for (size_t k = 0; k < out.size() && k < mask.size(); ++k)
    if (mask[k] == 1) out[k] = source[k];
  return out;
}

bytes cloned(const bytes& target) {
  return cloned(target, bytes(program.source_image, program.source_image + mode_size), mask_in_memory());
}

const std::string engine_indent(29, ' ');

std::string engine_line(const std::string& name, const std::string& outcome) {
  return engine_indent + "Mode File " + name + " " + outcome + "\n";
}
std::string done_line(const std::string& name) { return engine_line(name, "Done!"); }
std::string skipped_size_line(const std::string& name) {
  return engine_line(name, "skipped: not a 518-byte mode file");
}
std::string skipped_open_line(const std::string& name) {
  return engine_line(name, "skipped: cannot be opened for update");
}
std::string failed_write_line(const std::string& name, const std::string& reason) {
  return engine_line(name, "FAILED: not written completely (" + reason + ")");
}
