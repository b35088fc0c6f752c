// The directory lock on Windows: a named mutex of the folder's volume serial
// and file index, so that two spellings of one folder (a drive letter and a
// share, a short name) meet in one lock and nothing is made in the folder.
// A mutex counts its owner thread's waits, so this thread's second lock of a
// key is had at once.
#include "core/locks/directory_lock.h"

#include <windows.h>

#include <cwchar>

#include "core/files/system_words_win32.h"
#include "core/files/wide_names_win32.h"
#include "core/locks/lock_waits.h"

namespace {

const char* named(const char* dir) { return dir[0] ? dir : "."; }

std::string system_reason(const std::string& what) { return what + ": " + last_error_words(); }

}  // namespace

bool directory_key_of(const char* dir, directory_key& key, std::string& reason) {
  std::wstring wide = wide_name(named(dir));
  HANDLE h = wide.empty() ? INVALID_HANDLE_VALUE
                          : CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) {
    reason = system_reason(std::string("cannot read ") + named(dir));
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return false;
  }
  CloseHandle(h);
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    reason = std::string(named(dir)) + " is not a folder";
    return false;
  }
  key = {info.dwVolumeSerialNumber, static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
  return true;
}

directory_lock_handle lock_directory(const char* dir, const directory_key& key, std::string& reason) {
  directory_key now;
  if (!directory_key_of(dir, now, reason)) return -1;
  if (!(now == key)) {
    reason = std::string(named(dir)) + " was replaced by another folder";
    return -1;
  }
  wchar_t name[80];
  std::swprintf(name, sizeof name / sizeof name[0], L"Local\\Korvalen-directory-%llx-%llx",
                static_cast<unsigned long long>(key.volume), static_cast<unsigned long long>(key.index));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (!mutex) {
    reason = system_reason(std::string("cannot lock ") + named(dir));
    return -1;
  }
  bool told = false;
  for (;;) {
    DWORD waited = WaitForSingleObject(mutex, told ? 50 : 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return reinterpret_cast<directory_lock_handle>(mutex);
    if (waited != WAIT_TIMEOUT) {
      reason = system_reason(std::string("cannot lock ") + named(dir));
      break;
    }
    if (stop_requested()) {
      reason = "stopped";
      break;
    }
    if (!told) report_lock_wait(lock_wait_kind::directory, named(dir), 0);
    told = true;
  }
  CloseHandle(mutex);
  return -1;
}

void unlock_directory(directory_lock_handle h) {
  if (h == -1) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(h);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}
