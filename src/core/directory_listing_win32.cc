// The matching ordinary files of a directory over FindFirstFileW and
// FindNextFileW: every entry of the directory is listed and matched by the
// program's own pattern rule, and directories, hidden and system files,
// devices and reparse points (links) are left out.
#include <windows.h>

#include "core/directory_listing.h"
#include "core/directory_search.h"
#include "core/wide_names_win32.h"

std::vector<listed_file> list_matching_files(const char* dir, const char* bare_pattern) {
  std::vector<listed_file> files;
  std::wstring all = wide_name(dir);
  if (all.empty()) return files;
  if (all.back() != L'/' && all.back() != L'\\') all += L'/';
  all += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW(all.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return files;
  constexpr DWORD left_out = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
  do {
    if (entry.dwFileAttributes & left_out) continue;
    std::string name = narrow_name(entry.cFileName);
    if (name.empty() || name[0] == '.' || !wildcard_match(bare_pattern, name.c_str())) continue;
    uint64_t size = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    files.push_back({name, size});
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return files;
}
