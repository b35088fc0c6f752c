// The file layer between the program and the platform: open for update,
// create, positioned reads and writes, close, a file's identity, the safe
// replacement of a whole file, and how a path divides into directories and
// finds each of them on disk. Names resolve as on the simulator's file
// system: the exact name when it is an ordinary file, else the first ordinary
// file in byte order whose name matches it without regard to case (a
// directory, link or FIFO never hides one). A mode file or template that is a
// symbolic link is never opened or written; a linked directory in a path is
// followed.
#pragma once

#include <cstddef>
#include <cstdint>

// A handle of the file layer; -1 when no file is open.
using file_ref = int;

// Opens an existing regular file for reading and writing without changing its
// length ("r+b"). A file without any write permission bit counts as
// read-only, as on the simulator's system, and does not open, whoever runs
// the program. -1 on failure.
file_ref open_for_update(const char* name);

// Opens an existing regular file for reading only, so that a read-only file
// can be looked at; never follows a link. -1 on failure.
file_ref open_for_reading(const char* name);

// Reads up to n bytes at offset; returns the count read (short at end of
// file, 0 on error). The same on every platform (positioned_read.cc), over
// the platform's positioned read below.
size_t read_at(file_ref f, long offset, void* buf, size_t n);

// The length of the open file f, the bytes a whole read of it takes, or -1
// when it cannot be told or is over limit.
long whole_length(file_ref f, size_t limit);

// Reads the whole of the open file f, from its start, into buf of capacity
// bytes: the length read, or -1 when whole_length refuses it or fewer bytes
// come than it told.
long read_whole(file_ref f, void* buf, size_t capacity);

// The same into bytes (a std::string or std::vector<uint8_t>), sized to the
// file's length of at most limit; false as above.
template <typename byte_string>
requires requires(byte_string b) { b.resize(0); }
bool read_whole(file_ref f, byte_string& bytes, size_t limit) {
  long length = whole_length(f, limit);
  if (length < 0) return false;
  bytes.resize(static_cast<size_t>(length));
  return read_at(f, 0, bytes.data(), bytes.size()) == bytes.size();
}

// Writes n bytes at offset with one positioned write; false on failure or a
// short write. The same on every platform (positioned_write.cc), over the
// platform's positioned write below.
bool write_at(file_ref f, long offset, const void* buf, size_t n);

// Writes after over the first n bytes of the file, which hold before, with
// one positioned write. A write that stops part-way (a file size limit, a
// disk that fills) has the bytes it did write put back from before, so the
// file is left holding one whole image or the other; true only when after
// is in whole.
bool write_image_at_start(file_ref f, const void* before, const void* after, size_t n);

// The file's current length, or -1.
long file_length(file_ref f);

// Closes; false when the close reports an error.
bool close_file(file_ref f);

// What tells an open file from every other file while it exists, the same
// under each of its names and hard links; known is false where the system
// cannot tell.
struct file_identity {
  bool known;
  uint64_t volume, index;
};
file_identity identify_file(file_ref f);

// A file opened as the directory search listed it, with what the one look
// at the open file told: its length and, where that look tells it (known),
// which file it is.
struct listed_open {
  file_ref f;  // -1 when it did not open
  long length;
  file_identity identity;
};

// Opens path for update as it stands (its name is not resolved again), as
// open_for_update would: never through a link, never waiting on a FIFO, and
// only an ordinary file with a write permission bit. The kind, the
// permission and the length are taken from the open file itself; a file
// that opens but is not one to update is closed again, unread and unwritten.
listed_open open_listed_for_update(const char* path);

// Whether the last open of the file layer failed for want of a free handle
// (the process or the system holds as many open files as it may): the
// caller may close some and try again.
bool open_lacked_a_handle();

// Replaces the whole content of name (creating it when missing) with data.
// The content is written to a new file beside it, flushed and moved into
// place, so the file is never seen half-written, where the new file keeps
// the old one's owner, group, permissions and hard links; otherwise, and
// where no new file can be made in its directory (no write permission, a
// full disk), the old file is written in place with one write. Leftovers of
// saves killed before their end are removed by the next save in that
// directory. Refused (false, nothing changed) only when the file itself
// cannot be written: it is read-only or this user may not write it, it is a
// link or not a regular file, or, for a new file, its directory is not
// writable.
bool replace_file(const char* name, const void* data, size_t n);

// Removes the ordinary file name reaches (never a link or a directory);
// false when there is none or it cannot be removed.
bool remove_file(const char* name);

// The name as it stands on disk for name, resolved as above; when no file
// matches, name itself. Fits out_size or returns false. False too where
// the system itself would reach a file under a name that is not name's by
// that rule (on Windows, été.mod for ÉTÉ.MOD): such a name reaches no file,
// and no file can be made under it.
bool resolve_name(const char* name, char* out, size_t out_size);

// How this system writes a path. A byte that separates directories: '/',
// and on Windows '\\' as well (on POSIX a backslash is a name's own byte).
bool separates_directories(char c);

// True when this system takes name for a device and never for a file: on
// Windows when its last part is a device's name (is_windows_device_name:
// NUL, COM1, ... in any directory, with any extension), never on POSIX,
// where a device is simply no regular file. No file operation above opens,
// creates, replaces or lists such a name; the callers name the reason.
bool names_a_device(const char* name);

// The length of name's directory part: the text up to and including its
// last separator, and on Windows a drive prefix ("C:" of "C:night.mod")
// with it; 0 for a bare name.
size_t directory_part_length(const char* name);

// One step of resolve_directory_part (directory_part.h). The n bytes at
// path + at name a directory within the one that path's first at bytes name
// (none: the current directory). found receives the name that directory
// stands under on disk: those bytes when a directory (or a link to one)
// stands under them as typed, else the first directory in byte order whose
// name matches them without regard to case. False when there is none.
bool directory_name_on_disk(const char* path, size_t at, size_t n, char* found, size_t found_size);

// Writes all of data at offset 0, in as many positioned writes as it takes;
// false when one fails or writes nothing. The platforms' replace_file
// writes a whole file's content with it.
bool write_whole(file_ref f, const void* data, size_t n);

// The positioned write that write_at and write_whole use: the count
// written, or -1 (never for an interrupted call: the platform's own tries
// again). Tests replace it to inject failures (a full disk), and
// reach the platform's own through platform_positioned_write.
using positioned_write_fn = long (*)(file_ref f, const void* buf, size_t n, long offset);
extern positioned_write_fn positioned_write;
long platform_positioned_write(file_ref f, const void* buf, size_t n, long offset);

// The positioned read beneath read_at: one call's count read (0 at the end
// of the file), or -1 (never for an interrupted call). Tests replace it to
// inject failures (a disk that cannot be read), and reach the platform's
// own through platform_positioned_read.
using positioned_read_fn = long (*)(file_ref f, void* buf, size_t n, long offset);
extern positioned_read_fn positioned_read;
long platform_positioned_read(file_ref f, void* buf, size_t n, long offset);
