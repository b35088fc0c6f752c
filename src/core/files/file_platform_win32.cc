// The file layer over Win32 handles. The Windows file system already finds
// names without regard to case, so a name resolves to the file the system
// opens, spelled as it stands on disk, where that differs from the name
// only in the case of A to Z: a file the system reaches by folding more
// (été.mod for ÉTÉ.MOD) is another name's, neither opened nor replaced, as
// the directory search would not match it either. A read-only file, a directory, a
// device and a reparse point (a link) never open for update, a device's
// name reaches no system call at all (wide_name refuses it), and a file
// that another program holds open without sharing simply fails to open.
// A handle of the file layer is the handle's value: Windows handles are
// 32-bit significant, so it fits a file_ref and comes back sign-extended.
#include "core/files/file_platform.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/temporary_names.h"
#include "core/files/wide_names_win32.h"
#include "core/search/device_names.h"
#include "core/search/directory_search.h"
#include "core/state/slot_text.h"

namespace {

// Room for any path a long-path aware program may open (its manifest says
// it is one), in UTF-8, as the directory search holds it.
constexpr size_t path_room = found_path_slot;

HANDLE handle_of(file_ref f) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)); }
file_ref ref_of(HANDLE h) { return static_cast<file_ref>(reinterpret_cast<intptr_t>(h)); }

OVERLAPPED at_offset(uint64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

const char* bare_part(const char* name) { return name + directory_part_length(name); }

bool has_drive_prefix(const char* name) {
  return ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
}

// The attributes that keep a file from being opened or replaced: not an
// ordinary file, or marked read-only.
constexpr DWORD not_ordinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// Creates a new file beside path for its new content, its name beginning
// with a dot and marked hidden, so that the directory search never lists it.
HANDLE create_temp_beside(const char* path, std::wstring& temp) {
  static unsigned counter = 0;
  std::string prefix(path, static_cast<size_t>(bare_part(path) - path));
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[path_room];
    if (!make_temporary_name(name, sizeof name, prefix.c_str(), bare_part(path),
                             static_cast<long>(GetCurrentProcessId()), counter++))
      return INVALID_HANDLE_VALUE;
    temp = wide_name(name);
    if (temp.empty()) return INVALID_HANDLE_VALUE;
    HANDLE h =
        CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// Gives the new content the attributes the replaced file had (an ordinary
// file when there was none), before it takes the old file's place.
bool set_attributes(HANDLE h, DWORD attributes) {
  FILE_BASIC_INFO info{};
  info.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info) != 0;
}

// The names the file has (hard links); 0 when it cannot be asked.
DWORD link_count(const std::wstring& wide) {
  HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info;
  DWORD links = GetFileInformationByHandle(h, &info) ? info.nNumberOfLinks : 0;
  CloseHandle(h);
  return links;
}

// Removes the temporary files beside path that saves stopped before their
// end left there; one that a running save holds open does not open alone.
void remove_leftovers(const char* path) {
  std::string prefix(path, static_cast<size_t>(bare_part(path) - path));
  std::wstring pattern = wide_name((prefix + ".*.tmp").c_str());
  WIN32_FIND_DATAW found;
  HANDLE search = pattern.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string bare = narrow_name(found.cFileName);
    if (bare.empty() || (found.dwFileAttributes & not_ordinary) || !is_temporary_name(bare.c_str())) continue;
    std::wstring leftover = wide_name((prefix + bare).c_str());
    HANDLE h = CreateFileW(leftover.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Writes data into a new file beside path, gives it attributes and moves it
// over path; false, with nothing left beside it, when any step fails.
bool write_beside_and_move(const char* path, const std::wstring& wide, DWORD attributes, const void* data, size_t n) {
  remove_leftovers(path);
  std::wstring temp;
  HANDLE h = create_temp_beside(path, temp);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = write_whole(ref_of(h), data, n) && FlushFileBuffers(h) && set_attributes(h, attributes);
  ok = CloseHandle(h) && ok;
  if (ok) ok = MoveFileExW(temp.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

// Writes data over the file itself from offset 0 and cuts what lies past
// its end.
bool write_in_place(const std::wstring& wide, const void* data, size_t n) {
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(n);
  bool ok = write_whole(ref_of(h), data, n) && SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  ok = FlushFileBuffers(h) && ok;
  return CloseHandle(h) && ok;
}

}  // namespace

long platform_positioned_write(file_ref f, const void* buf, size_t n, long offset) {
  if (offset < 0) return -1;
  OVERLAPPED place = at_offset(static_cast<uint64_t>(offset));
  DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
  DWORD written = 0;
  if (!WriteFile(handle_of(f), buf, chunk, &written, &place)) return -1;
  return static_cast<long>(written);
}

bool separates_directories(char c) { return c == '/' || c == '\\'; }

bool names_a_device(const char* name) { return is_windows_device_name(bare_part(name)); }

size_t directory_part_length(const char* name) {
  size_t part = has_drive_prefix(name) ? 2 : 0;
  for (size_t k = part; name[k]; ++k)
    if (separates_directories(name[k])) part = k + 1;
  return part;
}

// The system finds a directory without regard to case itself: a directory
// stands under the name as typed, or under none.
bool directory_name_on_disk(const char* path, size_t at, size_t n, char* found, size_t found_size) {
  if (n >= found_size) return false;
  std::string directory(path, at + n);
  std::wstring wide = wide_name(directory.c_str());
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  std::memcpy(found, path + at, n);
  found[n] = '\0';
  return true;
}

bool resolve_name(const char* name, char* out, size_t out_size) {
  if (std::strpbrk(name, "?*") || bare_part(name)[0] == '\0') return copy_to_slot(out, out_size, name);
  std::wstring wide = wide_name(name);
  WIN32_FIND_DATAW found;
  HANDLE search = wide.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(wide.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return copy_to_slot(out, out_size, name);
  FindClose(search);
  std::string on_disk = narrow_name(found.cFileName);
  if (on_disk.empty()) return copy_to_slot(out, out_size, name);
  if (!same_name_by_program_rule(bare_part(name), on_disk)) return false;
  std::string joined(name, static_cast<size_t>(bare_part(name) - name));
  joined += on_disk;
  return copy_to_slot(out, out_size, joined.c_str());
}

namespace {

bool lacked_a_handle = false;  // the last open failed for want of a handle

// CreateFileW for an existing file, noting whether a failure was for want of
// a free handle.
HANDLE open_noting(const std::wstring& wide, DWORD access) {
  HANDLE h = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  lacked_a_handle = h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_TOO_MANY_OPEN_FILES;
  return h;
}

// Opens the ordinary file that name resolves to; one that is read-only opens
// only when for_update is false.
file_ref open_ordinary(const char* name, bool for_update) {
  lacked_a_handle = false;
  char path[path_room];
  if (!resolve_name(name, path, sizeof path)) return -1;
  std::wstring wide = wide_name(path);
  if (wide.empty()) return -1;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  DWORD refused = not_ordinary | (for_update ? FILE_ATTRIBUTE_READONLY : 0);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & refused)) return -1;
  HANDLE h = open_noting(wide, GENERIC_READ | (for_update ? GENERIC_WRITE : 0));
  if (h == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & not_ordinary)) {
    CloseHandle(h);
    return -1;
  }
  return ref_of(h);
}

}  // namespace

file_ref open_for_update(const char* name) { return open_ordinary(name, true); }

file_ref open_for_reading(const char* name) { return open_ordinary(name, false); }

// The name as listed, opened at once: the kind, the read-only attribute
// and the length come from the handle itself.
listed_open open_listed_for_update(const char* path) {
  listed_open opened{-1, -1, {false, 0, 0}};
  lacked_a_handle = false;
  std::wstring wide = wide_name(path);
  if (wide.empty()) return opened;
  HANDLE h = open_noting(wide, GENERIC_READ | GENERIC_WRITE);
  if (h == INVALID_HANDLE_VALUE) return opened;
  FILE_BASIC_INFO basic;
  FILE_STANDARD_INFO standard;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) ||
      (basic.FileAttributes & (not_ordinary | FILE_ATTRIBUTE_READONLY)) || standard.Directory) {
    CloseHandle(h);
    return opened;
  }
  uint64_t size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
  // Which file it is takes the volume's serial number, a call of its own:
  // the caller asks identify_file when it needs to know.
  opened = {ref_of(h), size > LONG_MAX ? LONG_MAX : static_cast<long>(size), {false, 0, 0}};
  return opened;
}

bool open_lacked_a_handle() { return lacked_a_handle; }

long platform_positioned_read(file_ref f, void* buf, size_t n, long offset) {
  OVERLAPPED place = at_offset(static_cast<uint64_t>(offset));
  DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
  DWORD got = 0;
  if (!ReadFile(handle_of(f), buf, chunk, &got, &place)) return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(got);
}

long file_length(file_ref f) {
  LARGE_INTEGER size;
  if (f == -1 || !GetFileSizeEx(handle_of(f), &size)) return -1;
  return static_cast<long>(size.QuadPart);
}

bool close_file(file_ref f) { return f != -1 && CloseHandle(handle_of(f)) != 0; }

file_identity identify_file(file_ref f) {
  BY_HANDLE_FILE_INFORMATION info;
  if (f == -1 || !GetFileInformationByHandle(handle_of(f), &info)) return {false, 0, 0};
  return {true, info.dwVolumeSerialNumber, static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

bool replace_file(const char* name, const void* data, size_t n) {
  char path[path_room];
  if (!resolve_name(name, path, sizeof path) || bare_part(path)[0] == '\0') return false;
  std::wstring wide = wide_name(path);
  if (wide.empty()) return false;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & (not_ordinary | FILE_ATTRIBUTE_READONLY))) return false;
  if (!exists) return write_beside_and_move(path, wide, 0, data, n);
  if (link_count(wide) == 1 && write_beside_and_move(path, wide, attributes, data, n)) return true;
  return write_in_place(wide, data, n);
}

bool remove_file(const char* name) {
  char path[MAX_PATH * 3];
  if (!resolve_name(name, path, sizeof path)) return false;
  std::wstring wide = wide_name(path);
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (not_ordinary | FILE_ATTRIBUTE_READONLY))) return false;
  return DeleteFileW(wide.c_str()) != 0;
}
