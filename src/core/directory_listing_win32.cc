// The matching ordinary files of a directory over FindFirstFileW and
// FindNextFileW, each with its size, and the size of one named ordinary
// file: every entry of the directory is matched by the program's own
// pattern rule, and directories, hidden and system files, devices, reparse
// points (links) and files under a device's name (made past the system's
// rule, which no call could open as the file) are left out.
#include <windows.h>

#include "core/device_names.h"
#include "core/directory_listing.h"
#include "core/directory_search.h"
#include "core/wide_names_win32.h"

namespace {

constexpr DWORD left_out = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

uint64_t size_of(const WIN32_FIND_DATAW& entry) {
  return (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

}  // namespace

void list_matching_files(const char* dir, const char* bare_pattern, file_listing& into) {
  into.clear();
  std::wstring all = wide_name(dir);
  if (all.empty()) return;
  // A drive's own current directory ("C:") takes no separator: "C:/" is its root.
  if (all.back() != L'/' && all.back() != L'\\' && all.back() != L':') all += L'/';
  all += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW(all.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (entry.dwFileAttributes & left_out) continue;
    std::string name = narrow_name(entry.cFileName);
    if (name.empty() || name[0] == '.' || is_windows_device_name(name.c_str()) ||
        !wildcard_match(bare_pattern, name.c_str()))
      continue;
    into.add(name.c_str(), size_of(entry));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// A directory's times say too little here to trust a listing kept from before.
directory_stamp stamp_of_directory(const char*) { return {false, {}}; }

bool anything_at(const char* path) {
  std::wstring wide = wide_name(path);
  return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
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
