// The undo of a recorded run: each file the run wrote is put back to the
// bytes it held before the run, where it is still the very file the run
// wrote (the same identity, reached without a link in its last part) and
// holds exactly the bytes the run left in it, or, sector by sector, either
// those or its old ones (a write cut short); one whole write as the run
// wrote it (a mode file in place, a template replaced as its saves are) puts
// it back, and a file the run created is removed on the same condition.
// Anything else is left alone. The entry is read one record at a time: a
// first pass finds each file's first and last record, a second takes the
// files newest first, reading the two records of each, and hands the writes
// to the journalled write path, which records them in this run's entry.
#pragma once

#include <cstdint>
#include <string>

#include "core/journal/journal_format.h"

enum class put_back_result {
  put_back,        // written back as it was before the run (or made again)
  removed,         // the run had created it; removed
  already_before,  // it holds its bytes from before the run already
  changed_since,   // it changed since the run, or was removed: left alone
  replaced_since,  // another file stands under its name now (or a link on its way): left alone
  failed,          // it could not be written or removed (reason)
};

struct put_back_outcome {
  const char* path;  // as the run recorded it
  journal_put_back how;
  put_back_result result;
  const char* reason;  // why it failed, in words; empty otherwise
};

using put_back_report = void (*)(const put_back_outcome& outcome);

enum class put_back_writes { made, withheld };

enum class undo_end {
  done,     // every file was come to
  stopped,  // an ending signal stopped it
  damaged,  // the entry could not be read, or names a write Korvalen does not make: nothing was written
};

// Puts back the files of entry number, the last written first, and reports
// each one as it is done. With put_back_writes::withheld each is read and
// judged as for a real undo and nothing is written (put_back and removed
// then say what would be done). The whole entry is read and checked before
// anything is judged or written: planned is called then, before the first
// report; a damaged entry writes nothing, and problem says why.
undo_end undo_journal_entry(uint32_t number, void (*planned)(), put_back_report report, put_back_writes writes,
                            std::string& problem);
