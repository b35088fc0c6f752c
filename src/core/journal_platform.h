// The platform's part of the undo journal: where the user's state directory
// is (created for this user alone where missing), the journal's files in it
// (created, appended to, flushed to the disk, listed, read, removed), and
// the lock that keeps two runs from numbering or pruning entries at once.
// The journal itself (journal.cc, journal_format.cc) is the same everywhere.
// Each call that fails gives the reason in words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A handle of the journal's files; -1 when none is open.
using journal_handle = intptr_t;

// The journal's directory: on POSIX $XDG_STATE_HOME/korvalen (an absolute
// XDG_STATE_HOME, else ~/.local/state/korvalen), created with its missing
// parents, mode 0700; on Windows %LOCALAPPDATA%\Korvalen. With create false
// it is only named. False, with the reason, when there is none.
bool journal_directory(std::string& dir, bool create, std::string& reason);

// name in dir.
std::string journal_path(const std::string& dir, const char* name);

// Waits for the journal's lock in dir; -1 where none can be had (the
// journal goes on without it: new entries are still made exclusively).
journal_handle lock_journal(const std::string& dir);
void unlock_journal(journal_handle lock);

// Creates path, which must not exist yet, for this run's entry; it stays
// held while open, so that another run's pruning leaves it alone.
journal_handle create_journal_file(const std::string& path, std::string& reason);
// Writes n bytes at offset (in as many writes as it takes where the system
// writes less).
bool write_journal_at(journal_handle h, uint64_t offset, const void* data, size_t n, std::string& reason);
// Cuts the entry back to size bytes (a block whose write failed part-way).
bool truncate_journal(journal_handle h, uint64_t size);
// Makes what was written reach the disk (fdatasync, FlushFileBuffers); a
// flush that fails, or that the file system refuses, is false.
bool flush_journal(journal_handle h, std::string& reason);
// Makes the directory's entries reach the disk: a new entry's file, and the
// removal of pruned ones.
bool flush_journal_directory(const std::string& dir, std::string& reason);
void close_journal_file(journal_handle h);

// An entry opened for reading in pieces; -1 with the reason when it cannot
// be, or is not the user's alone.
journal_handle open_journal_entry(const std::string& path, std::string& reason);
// n bytes at offset; got < n only at the end of the file, and a read that
// fails is false with the reason.
bool read_journal_at(journal_handle h, uint64_t offset, void* data, size_t n, size_t& got, std::string& reason);
uint64_t journal_file_size(journal_handle h);

// Whether a running program holds the entry (its run is still going on).
bool journal_file_held(const std::string& path);

// This process's number, as the system shows it.
uint32_t journal_process_id();

struct journal_listed_file {
  std::string name;
  uint64_t size;
};
// The ordinary files of dir (none where it does not exist yet); false with
// the reason where it stands but cannot be read.
bool list_journal_files(const std::string& dir, std::vector<journal_listed_file>& files, std::string& reason);

// Removes an entry's file unless a running program holds it; false when it
// stays.
bool remove_journal_file(const std::string& path);

// The current directory; false when it cannot be had.
bool current_directory(std::string& dir);

// Whether a path stands by itself (from the root, or on Windows from a
// drive), not under the current directory.
bool path_is_whole(const char* path);
