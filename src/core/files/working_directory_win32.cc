// SetCurrentDirectoryW to enter a folder; a folder's identity is its
// volume's serial number and its file index, read from a handle opened on
// the folder itself.
#include "core/files/working_directory.h"

#include <windows.h>

#include "core/files/system_words_win32.h"
#include "core/files/wide_names_win32.h"

namespace {

// Fills info with the identity of the folder name leads to; false as well when it leads to a file.
bool folder_identity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  std::wstring wide = wide_name(name.c_str());
  if (wide.empty()) return false;
  // Access 0 asks for the attributes only, and sharing everything avoids conflicts with handles
  // others hold. CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool enter_directory(const char* path, std::string& reason) {
  std::wstring wide = wide_name(path);
  // The name is refused before the system is asked to enter it, so the reason is fixed words and
  // not the last error.
  if (wide.empty()) {
    reason = "no such folder";
    return false;
  }
  if (SetCurrentDirectoryW(wide.c_str())) return true;
  reason = last_error_words();
  return false;
}

bool same_directory(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!folder_identity(a, ia) || !folder_identity(b, ib)) return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

bool current_directory(std::string& dir) {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(sizeof buf / sizeof buf[0], buf);
  // When the buffer is too small the call returns the size it needs, so a large n means that buf
  // holds no directory.
  if (n == 0 || n >= sizeof buf / sizeof buf[0]) return false;
  dir = narrow_name(buf);
  return !dir.empty();
}

// "C:\x" is whole, but "C:x" is not: it goes by the current directory of drive C. The tests run
// left to right and stop at the closing zero, so a short path is not read past its end.
bool path_is_whole(const char* path) {
  return path[0] == '\\' || path[0] == '/' ||
         (((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':' &&
          (path[2] == '\\' || path[2] == '/'));
}
