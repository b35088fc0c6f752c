// One writer per directory across processes: a run takes the lock of each
// directory it writes into, by the directory's identity rather than its
// spelling, and leaves no file there (POSIX: flock on the open directory;
// Windows: a named mutex of the volume serial and file index). A run that
// meets a held lock says so at once through report_lock_wait
// (core/locks/lock_waits.h) and waits until it is free or stop_requested() ends
// the wait.
//
// The caller keeps each key once (a second lock of a key this process
// already holds waits on itself until stopped on POSIX) and takes several
// in ascending order of key, so that two runs over the same directories
// cannot each hold one the other waits for.
#pragma once

#include <cstdint>
#include <string>

struct directory_key {
  uint64_t volume, index;
};

inline bool operator<(const directory_key& a, const directory_key& b) {
  return a.volume != b.volume ? a.volume < b.volume : a.index < b.index;
}
inline bool operator==(const directory_key& a, const directory_key& b) {
  return a.volume == b.volume && a.index == b.index;
}

// The identity of dir ("" or "." the current directory), through links:
// the directory where its files are. False, with the reason, when it has
// none.
bool directory_key_of(const char* dir, directory_key& key, std::string& reason);

using directory_lock_handle = intptr_t;

// Locks dir, which must still be the directory of key; -1 with the reason
// ("stopped" when the wait was ended) when it is not had.
directory_lock_handle lock_directory(const char* dir, const directory_key& key, std::string& reason);
void unlock_directory(directory_lock_handle h);
