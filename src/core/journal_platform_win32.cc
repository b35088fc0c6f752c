// The undo journal's files on Windows: %LOCALAPPDATA%\Korvalen, LockFileEx
// for the lock, FlushFileBuffers for the flush. An entry's file is opened
// without delete sharing, so that another run cannot remove it while this
// one writes it.
#include "core/journal_platform.h"

#include <windows.h>

#include <cwchar>

#include "core/wide_names_win32.h"

namespace {

HANDLE handle_of(journal_handle h) { return reinterpret_cast<HANDLE>(h); }
journal_handle ref_of(HANDLE h) { return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<journal_handle>(h); }

std::string system_reason(const std::string& what) {
  DWORD code = GetLastError();
  wchar_t text[256];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof text / sizeof text[0], nullptr);
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L'.')) text[--n] = L'\0';
  std::string words = n ? narrow_name(text) : std::string();
  return what + ": " + (words.empty() ? "system error " + std::to_string(code) : words);
}

}  // namespace

bool journal_directory(std::string& dir, bool create, std::string& reason) {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  std::string base = local && local[0] ? narrow_name(local) : std::string();
  if (base.empty()) {
    reason = "no folder for program data (LOCALAPPDATA is not set)";
    return false;
  }
  dir = base + "\\Korvalen";
  if (!create) return true;
  std::wstring wide = wide_name(dir.c_str());
  if (CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    reason = dir + " is not a folder";
    return false;
  }
  reason = system_reason("cannot make " + dir);
  return false;
}

std::string journal_path(const std::string& dir, const char* name) { return dir + "\\" + name; }

journal_handle lock_journal(const std::string& dir) {
  std::wstring wide = wide_name(journal_path(dir, "lock").c_str());
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  OVERLAPPED whole{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
    CloseHandle(h);
    return -1;
  }
  return ref_of(h);
}

void unlock_journal(journal_handle lock) {
  if (lock == -1) return;
  OVERLAPPED whole{};
  UnlockFileEx(handle_of(lock), 0, 1, 0, &whole);
  CloseHandle(handle_of(lock));
}

journal_handle create_journal_file(const std::string& path, std::string& reason) {
  std::wstring wide = wide_name(path.c_str());
  HANDLE h = CreateFileW(wide.c_str(), FILE_APPEND_DATA | GENERIC_READ, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) reason = system_reason("cannot make " + path);
  return ref_of(h);
}

bool append_to_journal(journal_handle h, const void* data, size_t n, std::string& reason) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD written = 0;
    if (!WriteFile(handle_of(h), p, chunk, &written, nullptr) || written == 0) {
      reason = system_reason("cannot write the journal");
      return false;
    }
    p += written;
    n -= written;
  }
  return true;
}

bool flush_journal(journal_handle h, std::string& reason) {
  if (FlushFileBuffers(handle_of(h))) return true;
  reason = system_reason("cannot flush the journal");
  return false;
}

void close_journal_file(journal_handle h) {
  if (h != -1) CloseHandle(handle_of(h));
}

std::vector<journal_listed_file> list_journal_files(const std::string& dir, std::string* unreadable) {
  std::vector<journal_listed_file> files;
  std::wstring pattern = wide_name(journal_path(dir, "*").c_str());
  WIN32_FIND_DATAW found;
  HANDLE search = pattern.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (unreadable && (error == ERROR_ACCESS_DENIED || error == ERROR_DIRECTORY))
      *unreadable = system_reason("cannot read " + dir);
    return files;
  }
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    std::string name = narrow_name(found.cFileName);
    if (!name.empty())
      files.push_back({name, static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

bool read_journal_file(const std::string& path, uint64_t limit, std::vector<uint8_t>& data, std::string& reason) {
  std::wstring wide = wide_name(path.c_str());
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  LARGE_INTEGER size;
  if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) {
    reason = system_reason("cannot read " + path);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return false;
  }
  if (static_cast<uint64_t>(size.QuadPart) > limit) {
    reason = path + " is too large";
    CloseHandle(h);
    return false;
  }
  data.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < data.size()) {
    DWORD got = 0;
    DWORD chunk = data.size() - done > 0x40000000u ? 0x40000000u : static_cast<DWORD>(data.size() - done);
    if (!ReadFile(h, data.data() + done, chunk, &got, nullptr) || got == 0) break;
    done += got;
  }
  data.resize(done);
  CloseHandle(h);
  return true;
}

bool remove_journal_file(const std::string& path) {
  std::wstring wide = wide_name(path.c_str());
  return !wide.empty() && DeleteFileW(wide.c_str());
}

bool current_directory(std::string& dir) {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(sizeof buf / sizeof buf[0], buf);
  if (n == 0 || n >= sizeof buf / sizeof buf[0]) return false;
  dir = narrow_name(buf);
  return !dir.empty();
}

bool path_is_whole(const char* path) {
  return path[0] == '\\' || path[0] == '/' ||
         (((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':' &&
          (path[2] == '\\' || path[2] == '/'));
}
