// The undo of a recorded run: each file the run wrote is put back to the
// bytes it held before the run, where it still holds exactly the bytes the
// run left in it, by one whole write as the run wrote it (a mode file in
// place, a template replaced as its saves are); a file the run created is
// removed on the same condition. Anything else is left alone. The undo's
// own writes are recorded in this run's journal entry like any others.
#pragma once

#include "core/journal_format.h"

enum class put_back_result {
  put_back,        // written back as it was before the run (or made again)
  removed,         // the run had created it; removed
  already_before,  // it holds its bytes from before the run already
  changed_since,   // it changed since the run, was removed or replaced: left alone
  failed,          // it could not be written or removed
};

struct put_back_outcome {
  const char* path;  // as the run recorded it
  journal_put_back how;
  put_back_result result;
};

using put_back_report = void (*)(const put_back_outcome& outcome);

enum class put_back_writes { made, withheld };

// Puts back the files of a whole entry, the last written first, and reports
// each one as it is done. With put_back_writes::withheld each is read and
// judged as for a real undo and nothing is written (put_back and removed
// then say what would be done).
void undo_journal_entry(const journal_entry& entry, put_back_report report, put_back_writes writes);
