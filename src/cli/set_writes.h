// The one write of a scripted edit (--set, --set-from): each file it
// changes goes through here, its record into the undo journal first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_platform.h"

// Records the file in the journal (its bytes before, before_size of them,
// and after), then writes the file at path that f holds open and closes f:
// a mode file with one positioned write of its 518 bytes, as the batch run
// writes a target; a template (before_size 568 for a legacy one) replaced
// whole by its 618 bytes, as its saves are made. False when the write or
// the close failed. A dry run never comes here, and --no-undo has turned
// the journal off.
bool write_set_file(file_ref f, const char* path, bool is_template, const uint8_t* before, size_t before_size,
                    const uint8_t* after);
