// The platform's part of the undo journal: where the user's state directory
// is (created for this user alone where missing, refused where another user
// could write it), the journal's files in it (created, written at an
// offset, flushed to the disk with their directory, listed, read in pieces,
// removed), and the lock that keeps two runs from numbering or pruning
// entries at once. The journal itself (journal.cc, journal_format.cc) is the
// same everywhere. Each call that fails gives the reason in words.
//
// The directory, each entry and the lock file are trusted only when they
// are the user's alone (POSIX: not a link, owned by the effective user, not
// writable by group or others; Windows: owned by the user, or by the owner
// an elevated token gives what it makes). A read that fails is an error,
// never the end of an entry. On POSIX an entry reaches the disk with
// fdatasync and its name with an fsync of the directory, and a file system
// that refuses either (EINVAL) fails the flush. On Windows FlushFileBuffers
// makes an entry's bytes and size durable; the folder is flushed where the
// system lets a folder be opened for writing (NTFS does), and otherwise
// not. So a power cut on Windows cannot take a flushed entry's bytes; its
// name stands on NTFS, whose log the entry's flush forces, while on a
// volume without such a log (FAT, exFAT) an entry made just before the cut
// can be gone although its block's targets were written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A handle of the journal's files; -1 when none is open.
using journal_handle = intptr_t;

// The journal's directory: on POSIX $XDG_STATE_HOME/korvalen (an absolute
// XDG_STATE_HOME, else ~/.local/state/korvalen), on Windows
// %LOCALAPPDATA%\Korvalen; with create, made with its missing parents
// (mode 0700 on POSIX). With create false it is only named where it does
// not stand. Where it stands it must be trusted: a directory (not a link)
// of this user's, that neither group nor others can write (on Windows, a
// folder whose owner is this user). False, with the reason, otherwise. A
// relative XDG_STATE_HOME is ignored; notice, where given, gets once in the
// process the sentence that says so and where the journal is instead.
bool journal_directory(std::string& dir, bool create, std::string& reason, std::string* notice = nullptr);

// name in dir.
std::string journal_path(const std::string& dir, const char* name);

// Takes the journal's lock in dir, waiting while another run holds it: past
// a second of waiting, says so once through report_lock_wait
// (core/locks/lock_waits.h) with the holder where the system names it. -1 where
// none can be had (a lock file that is not this user's alone), or when
// stop_requested() ends the wait.
journal_handle lock_journal(const std::string& dir);
void unlock_journal(journal_handle lock);
// Whether the lock file in dir, where it stands, is this user's alone (on
// POSIX an ordinary file, not a link, owned by the user, not writable by
// group or others); false with the reason naming it.
bool journal_lock_trusted(const std::string& dir, std::string& reason);

// Creates path, which must not exist yet, for this run's entry, to be
// written at offsets; it stays held while open, so that another run's
// pruning leaves it alone and journal_file_held tells it is running.
journal_handle create_journal_file(const std::string& path, std::string& reason);
// Writes all n bytes at offset (as many writes as it takes).
bool write_journal_at(journal_handle h, uint64_t offset, const void* data, size_t n, std::string& reason);
// Cuts the entry back to size bytes (a block whose write failed part-way).
bool truncate_journal(journal_handle h, uint64_t size);
// Makes what was written reach the disk (fdatasync, FlushFileBuffers); a
// file system that cannot flush is a failure and named as such.
bool flush_journal(journal_handle h, std::string& reason);
// Makes dir's names (an entry made or removed) reach the disk: fsync of the
// directory on POSIX; on Windows what FlushFileBuffers of the folder gives,
// true where the system refuses it.
bool flush_journal_directory(const std::string& dir, std::string& reason);
// Closes an entry made or opened here.
void close_journal_file(journal_handle h);

// Opens an entry to read in pieces: a regular file, not a link, of this
// user's and not writable by group or others (on Windows, owned by the
// user); -1 with the reason otherwise.
journal_handle open_journal_entry(const std::string& path, std::string& reason);
// Reads up to n bytes at offset into data; got < n only at the end of the
// file. A read that fails is false with the reason, never a short read.
bool read_journal_at(journal_handle h, uint64_t offset, void* data, size_t n, size_t& got, std::string& reason);
uint64_t journal_file_size(journal_handle h);

// Whether a running program holds the entry at path (its run is alive);
// this process's own entry counts as held.
bool journal_file_held(const std::string& path);

struct journal_listed_file {
  std::string name;
  uint64_t size;
};
// The ordinary files of dir (none when it does not stand yet); false, with
// the reason, when it stands but cannot be read.
bool list_journal_files(const std::string& dir, std::vector<journal_listed_file>& files, std::string& reason);

// This process's number, as the system shows it.
uint32_t journal_process_id();

// Removes an entry's file unless a running program holds it; false when it
// stays.
bool remove_journal_file(const std::string& path);
