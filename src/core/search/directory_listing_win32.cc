// The entries of a directory over FindFirstFileW and FindNextFileW, each
// ordinary file with its size, and the size of one named ordinary file:
// hidden and system files, devices, reparse points (links) and files under
// a device's name (made past the system's rule, which no call could open as
// the file) are of the other kind, never handed out as files.
#include <windows.h>

#include <cstring>
#include <string>

#include "core/files/file_platform.h"
#include "core/files/wide_names_win32.h"
#include "core/search/device_names.h"
#include "core/search/directory_listing.h"
#include "core/search/directory_search.h"

namespace {

constexpr DWORD left_out =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

uint64_t size_of(const WIN32_FIND_DATAW& entry) {
  return (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

}  // namespace

void list_directory(const char* dir, file_listing& into) {
  std::wstring all = wide_name(dir);
  if (all.empty()) return;
  // A drive's own current directory ("C:") takes no separator: "C:/" is its root.
  if (all.back() != L'/' && all.back() != L'\\' && all.back() != L':') all += L'/';
  all += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW(all.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = narrow_name(entry.cFileName);
    if (name.empty()) continue;
    entry_kind kind = entry.dwFileAttributes & left_out || is_windows_device_name(name.c_str()) ? entry_kind::other
                      : entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY                       ? entry_kind::directory
                                                                                                : entry_kind::ordinary;
    into.add(name.c_str(), kind, kind == entry_kind::ordinary ? size_of(entry) : unknown_size);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// NTFS changes a directory's last write time whenever a name in it comes,
// goes or is renamed; FAT and others keep no such time, so there a listing
// is never kept. The time steps coarsely, as on POSIX.
directory_stamp stamp_of_directory(const char* dir) {
  constexpr uint64_t clock_step = 2 * 10'000'000ull;  // two seconds in 100 ns
  std::wstring wide = wide_name(dir);
  if (wide.empty()) return {false, {}};
  HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {false, {}};
  BY_HANDLE_FILE_INFORMATION info;
  wchar_t file_system[MAX_PATH + 1] = L"";
  bool known = GetFileInformationByHandle(h, &info) &&
               GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, nullptr, file_system, MAX_PATH + 1) &&
               std::wstring(file_system) == L"NTFS";
  CloseHandle(h);
  if (!known) return {false, {}};
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  auto value = [](const FILETIME& t) { return static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
  uint64_t written = value(info.ftLastWriteTime), now = value(now_time);
  return {written + clock_step < now,
          {info.dwVolumeSerialNumber, static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow, written,
           info.nNumberOfLinks}};
}

// What stands under a bare name counts only where its name on disk is the
// path's by the program's rule (same_name_by_program_rule).
bool anything_at(const char* path) {
  std::wstring wide = wide_name(path);
  if (wide.empty()) return false;
  const char* bare = path + directory_part_length(path);
  if (*bare == '\0' || std::strpbrk(bare, "?*")) return GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(wide.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return same_name_by_program_rule(bare, narrow_name(entry.cFileName));
}

bool ordinary_file_size(const char* path, uint64_t* size) {
  std::wstring wide = wide_name(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}
