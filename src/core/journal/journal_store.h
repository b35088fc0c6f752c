// The journal's directory as a whole: one file per entry, named by the
// run's number (run-00000012; past eight digits one ~ more for each digit,
// run-~123456789, so that names still sort as numbers do), numbers
// counting up from the newest of a listing that succeeded; the policy that
// keeps the newest 20 runs and at most 64 MB, dropping older runs whole,
// oldest first; the heads of every entry for --history; and an entry read
// record by record, never whole, for --history --json and --undo.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/journal/journal_format.h"
#include "core/journal/journal_platform.h"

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
// never dropping run keep (the running one) nor also_keep (the run an undo
// undoes).
std::vector<uint32_t> journal_runs_to_drop(std::vector<journal_run_file> runs, size_t room, uint64_t growth,
                                           uint32_t keep, uint32_t also_keep = 0);

// What --history tells of an entry beyond its head: whether its run is
// still going on, and, where the head does not tell it (an entry of the
// first format, a run that ended without a word), the files it wrote as
// its records tell them.
struct journal_summary {
  bool running = false;
  uint32_t files = 0;  // the files it wrote (each path once)
};

// Every entry of the journal, newest first, each with its head and run
// record alone (files empty). True with none when there is no journal
// yet; false with the reason when it cannot be read.
bool read_journal_heads(std::vector<journal_entry>& entries, std::vector<journal_summary>& summaries,
                        std::string& reason);

// An entry read one record at a time, with a bounded buffer.
struct journal_reader {
  journal_handle h = -1;
  uint64_t size = 0, at = 0;
  std::vector<uint8_t> buffer;
  uint64_t buffer_at = 0;  // the file's offset of buffer[0]
};

bool open_journal_reader(uint32_t number, journal_reader& reader, std::string& reason);
void close_journal_reader(journal_reader& reader);

enum class journal_step {
  record,   // view holds the record that starts at offset
  end,      // no more records (a torn last one is left out)
  damaged,  // what follows is no record and no torn write
  failed,   // the entry could not be read (reason)
};
journal_step next_journal_record(journal_reader& reader, journal_record_view& view, uint64_t& offset,
                                 std::string& reason);
// Limits the reader to the entry's whole blocks (an entry of the first
// format is left whole): what follows the last was never flushed. damaged
// when a record that does not check out is followed by a whole block;
// false when the entry cannot be read.
bool limit_to_whole_blocks(journal_reader& reader, bool& damaged, std::string& reason);
// The record at offset (read before); false when it is not there whole.
bool journal_record_at_offset(journal_reader& reader, uint64_t offset, journal_record_view& view, std::string& reason);

// Entry number read record by record, up to its last whole block, into
// entry (its files kept, or only the last one read), each record handed to
// each_record with its offset once it checks out; the check and the problem
// say what stopped it (a read error is damage with its reason, a record of
// a write Korvalen never makes too).
void read_entry_records(uint32_t number, journal_entry& entry, bool keep_files,
                        const std::function<void(const journal_record_view&, uint64_t)>& each_record);

// A whole entry with its files (none when it is damaged).
journal_entry read_whole_entry(uint32_t number);

// The runs that undid run number, each not itself undone, oldest first.
std::vector<uint32_t> journal_undone_by(const std::vector<journal_entry>& entries, uint32_t number);
