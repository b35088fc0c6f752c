// The journal's directory as a whole: one file per entry, named by the
// run's number (run-00000012), numbers counting up and never reused while
// a newer entry stands; the policy that keeps the newest 20 runs and at
// most 64 MB, dropping older runs whole, oldest first; and the reading of
// every entry for --history and --undo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/journal_format.h"

constexpr size_t journal_kept_runs = 20;
constexpr uint64_t journal_size_limit = uint64_t{64} << 20;

// The file name of run number's entry, and the number a file name gives
// (0 for a file that is no entry).
std::string journal_entry_name(uint32_t number);
uint32_t journal_entry_number(const char* name);

struct journal_run_file {
  uint32_t number;
  uint64_t size;
};

// The runs to drop, oldest first, so that what is kept is at most
// journal_kept_runs - room runs and journal_size_limit - growth bytes,
// never dropping run keep (the running one).
std::vector<uint32_t> journal_runs_to_drop(std::vector<journal_run_file> runs, size_t room, uint64_t growth,
                                           uint32_t keep);

// Every entry of the journal, newest first. True with none when there is
// no journal yet; false with the reason when it cannot be read.
bool read_journal(std::vector<journal_entry>& entries, std::string& reason);

// The newer run that undid run number and is not itself undone; 0 when
// none did.
uint32_t journal_undone_by(const std::vector<journal_entry>& entries, uint32_t number);
