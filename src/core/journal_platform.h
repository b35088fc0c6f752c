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
// Appends n bytes with one write (as many as it takes where the system
// writes less).
bool append_to_journal(journal_handle h, const void* data, size_t n, std::string& reason);
// Makes what was appended reach the disk (fdatasync, FlushFileBuffers).
bool flush_journal(journal_handle h, std::string& reason);
void close_journal_file(journal_handle h);

struct journal_listed_file {
  std::string name;
  uint64_t size;
};
// The ordinary files of dir; empty when it cannot be read, and then, where
// it stands but cannot be read (not a directory, not this user's), the
// reason in unreadable when that is given.
std::vector<journal_listed_file> list_journal_files(const std::string& dir, std::string* unreadable = nullptr);

// The whole of path when it is at most limit bytes; false otherwise.
bool read_journal_file(const std::string& path, uint64_t limit, std::vector<uint8_t>& data, std::string& reason);

// Removes an entry's file unless a running program holds it; false when it
// stays.
bool remove_journal_file(const std::string& path);

// The current directory; false when it cannot be had.
bool current_directory(std::string& dir);

// Whether a path stands by itself (from the root, or on Windows from a
// drive), not under the current directory.
bool path_is_whole(const char* path);
