// The clone engine: for one target entry, puts the source bytes that the
// clone mask selects into every 518-byte mode file the entry matches. Each
// target is read whole, merged in memory and written back whole with one
// positioned write, so it is never left part old and part new. The engine
// prints nothing: it hands each match's outcome to the caller's report.
#pragma once

#include <cstdint>

#include "core/files/file_platform.h"

enum class clone_result {
  done,                   // the new image was written
  withheld,               // read and merged; the write was withheld as asked
  skipped_unopenable,     // cannot be opened for update; nothing read or written
  skipped_not_mode_size,  // not 518 bytes long once open; nothing written
  unreadable,             // the read failed; nothing written
  failed,                 // the write failed
};

struct clone_outcome {
  const char* name;  // the bare name as it stands on disk
  const char* path;  // the name joined to the entry's directory part
  clone_result result;
  // The target as read and with the selected source bytes put in, 518
  // bytes each; null unless the result is done or withheld.
  const uint8_t* old_image;
  const uint8_t* new_image;
  // Which file it was, when the write was withheld: the same file may be
  // reached again under another entry or name.
  file_identity identity;
  const char* reason;  // why a write failed, in the system's words; empty otherwise
};

using clone_report = void (*)(const clone_outcome& outcome);

enum class clone_writes { made, withheld };

// Clones into every match of entry, in directory order, and reports each
// one as it is finished. With clone_writes::withheld every target is opened,
// read and merged as for a real run, but nothing is written. False when an
// ending signal stopped the writes (the run is to end).
bool clone_into_pattern(const char* entry, clone_report report, clone_writes writes = clone_writes::made);

// The targets an ending signal left unwritten: those of the block it
// stopped, the entry's matches after it, and every match of the target
// entries from next_entry on.
size_t targets_left_unwritten(int next_entry);
