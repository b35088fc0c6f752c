// Setting windows in one file that a scripted edit names (--set,
// --set-from): the file as found by the directory search read whole once,
// the settings put into its image, which is then written back whole once
// (set_writes.h; a legacy template upgraded on the way). A dry run reads and
// tells but writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/values/image_changes.h"
#include "core/values/window_setting.h"

enum class set_result { changed, unchanged, skipped, failed };

struct file_set {
  std::string path;  // found_file.path
  std::string kind;  // "mode", "template", "legacy template", or "" when not known
  set_result result;
  std::string reason;                 // why it was skipped or failed
  bool upgraded;                      // a legacy template made a current one
  std::vector<image_change> changes;  // the windows whose bytes changed
};

struct set_write;

// Reads found_file and sets its image (dry: tells what would be set). When
// it is to be written, write holds it open with its bytes before and after
// (set_writes.h), else write.f is -1. A file reached again in one run (the
// same file under another name) starts from what the run has left, or in a
// dry run would have left, in it.
file_set set_found_file(const std::vector<window_setting>& settings, bool dry, set_write& write);

// Forgets what a dry run would have left in the files it read.
void forget_dry_images();

// The lines of one file: "Mode File NIGHT.MOD: COM Radio Frequency 127.85
// -> 121.50", one a window, or "Mode File NIGHT.MOD unchanged"; in a dry run
// "would change:" and "would not change"; a skipped file named with why.
void print_file_set(const file_set& set, bool dry);
