// The undo journal's files on Windows: %LOCALAPPDATA%\Korvalen, trusted only
// when its owner is the user; LockFileEx for the lock, positioned
// ReadFile/WriteFile, FlushFileBuffers for the flush. An entry's file is
// opened without delete sharing, so that another run cannot remove it while
// this one writes it, and that is how journal_file_held tells a running
// entry.
#include "core/journal/journal_platform.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <aclapi.h>

#include <cwchar>

#include "core/files/system_words_win32.h"
#include "core/files/wide_names_win32.h"
#include "core/locks/lock_waits.h"

namespace {

HANDLE handle_of(journal_handle h) { return reinterpret_cast<HANDLE>(h); }
// A handle that could not be opened becomes the header's -1, the value callers test for.
journal_handle ref_of(HANDLE h) { return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<journal_handle>(h); }

std::string system_reason(const std::string& what) { return what + ": " + last_error_words(); }

// The path of each entry made or opened here, for the words of a read or
// a flush that fails.
struct open_entry {
  HANDLE h;
  std::string path;
};
// Filled by create_journal_file and open_journal_entry, emptied by close_journal_file. The lock's
// handle is not put here.
std::vector<open_entry> open_entries;

std::string path_of_entry(HANDLE h) {
  for (const open_entry& e : open_entries)
    if (e.h == h) return e.path;
  return "the journal";
}

// The second code comes when a folder on the way to the name is missing, which also means that
// nothing stands there.
bool missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Whether the file or folder of h (opened with READ_CONTROL) is the user's:
// its owner is the token's user or, run elevated, the owner the token gives
// what it makes. A volume that keeps no owners (FAT) has none to check.
bool owned_by_user(HANDLE h, const std::string& path, std::string& reason) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error =
      GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) {
    // GetSecurityInfo returns its error instead of setting the thread's last error, so it is set
    // here for system_reason to word.
    SetLastError(error);
    reason = system_reason("cannot read the owner of " + path);
    return false;
  }
  // No owner at all counts as the user's. With an owner, only a match with one of the token's two
  // identities below makes it so; a token that cannot be opened leaves it false.
  bool mine = owner == nullptr;
  HANDLE token;
  if (!mine && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    // Room for the structure and the SID stored behind it: a SID takes at most 68 bytes, so 256 is
    // ample.
    alignas(TOKEN_USER) unsigned char user[256];
    alignas(TOKEN_OWNER) unsigned char made[256];
    DWORD n;
    mine = (GetTokenInformation(token, TokenUser, user, sizeof user, &n) &&
            EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user)->User.Sid)) ||
           (GetTokenInformation(token, TokenOwner, made, sizeof made, &n) &&
            EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(made)->Owner));
    CloseHandle(token);
  }
  // owner points into this block, so it may be freed only after both comparisons.
  LocalFree(descriptor);
  if (!mine) reason = path + " belongs to another user";
  return mine;
}

// Makes each missing folder of path, from after its drive or share on.
bool make_folders(const std::string& path, std::string& reason) {
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    start = 3;
  } else if (path.compare(0, 2, "\\\\") == 0) {
    int separators = 0;
    // Passes over the server and the share, which cannot be made as folders. For \\srv\share\a the
    // loop stops at 12, just after the second separator, so the first folder tried is
    // \\srv\share\a.
    for (start = 2; start < path.size() && separators < 2; ++start)
      if (path[start] == '\\' || path[start] == '/') ++separators;
  }
  for (size_t at = start; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '\\' && path[at] != '/') continue;
    // Nothing lies between the start and this separator, so there is no folder to make yet.
    if (at == start) continue;
    std::string part = path.substr(0, at);
    std::wstring wide = wide_name(part.c_str());
    if (wide.empty()) {
      reason = "cannot make " + part + ": not a name for a folder";
      return false;
    }
    if (CreateDirectoryW(wide.c_str(), nullptr)) continue;
    // Kept at once, because GetFileAttributesW below can replace the last error.
    DWORD error = GetLastError();
    // Asks what stands there rather than trusting the error code, since making a folder that
    // exists can fail with other errors too, such as access denied on one higher up.
    DWORD attributes = GetFileAttributesW(wide.c_str());
    // What stands in the last one's place is judged by trusted_folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) || at == path.size()))
      continue;
    SetLastError(error);
    reason = system_reason("cannot make " + part);
    return false;
  }
  return true;
}

// The journal's folder where it stands: a folder, not a link, whose owner
// is the user; missing is fine unless it was to be made.
bool trusted_folder(const std::string& dir, bool must_stand, std::string& reason) {
  std::wstring wide = wide_name(dir.c_str());
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // The last error belongs to GetFileAttributesW only if that was called, which it is not for an
    // empty wide name; hence the test of wide first.
    if (!wide.empty() && missing(GetLastError()) && !must_stand) return true;
    reason = system_reason("cannot read " + dir);
    return false;
  }
  // Tested before the folder attribute, because a junction or a link to a folder carries both.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    reason = dir + " is a link, not a folder";
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    reason = "cannot read " + dir + ": not a folder";
    return false;
  }
  // READ_CONTROL is the right that reading the owner needs, and a folder opens only with
  // FILE_FLAG_BACKUP_SEMANTICS. FILE_FLAG_OPEN_REPARSE_POINT opens a link put there since the
  // check above as itself and not its target.
  HANDLE h = CreateFileW(wide.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    reason = system_reason("cannot read " + dir);
    return false;
  }
  bool mine = owned_by_user(h, dir, reason);
  CloseHandle(h);
  return mine;
}

bool write_whole_at(HANDLE h, uint64_t offset, const void* data, size_t n, std::string& reason) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    // WriteFile takes a 32-bit count, so a large block goes in pieces of at most 1 GiB: 2.5 GiB is
    // written as 1, 1 and 0.5.
    DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD written = 0;
    OVERLAPPED at{};
    // The 64-bit offset is handed over in two halves: 0x100000010 becomes Offset 0x10 and
    // OffsetHigh 1. With it given in each call, the handle's own file position plays no part.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    if (!WriteFile(h, p, chunk, &written, &at) || written == 0) {
      // A write that took nothing and left no error is reported as a full disk, so that the reason
      // does not speak of success.
      if (written == 0 && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DISK_FULL);
      reason = system_reason("cannot write the journal");
      return false;
    }
    p += written;
    n -= written;
    offset += written;
  }
  return true;
}

}  // namespace

bool journal_directory(std::string& dir, bool create, std::string& reason, std::string*) {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  // An unset variable, an empty one and one that narrow_name turns into an empty string all end in
  // the same refusal.
  std::string base = local && local[0] ? narrow_name(local) : std::string();
  if (base.empty()) {
    reason = "no folder for program data (LOCALAPPDATA is not set)";
    return false;
  }
  dir = base + "\\Korvalen";
  // Making comes before judging, and create is passed on as must_stand, so a missing folder is
  // accepted only when it was not to be made.
  if (create && !make_folders(dir, reason)) return false;
  return trusted_folder(dir, create, reason);
}

std::string journal_path(const std::string& dir, const char* name) { return dir + "\\" + name; }

journal_handle lock_journal(const std::string& dir) {
  std::wstring wide = wide_name(journal_path(dir, "lock").c_str());
  // Other runs must be able to open the file in order to wait on it, so reading and writing are
  // shared; deleting is not, so the file cannot be removed while a run has it open. OPEN_ALWAYS
  // takes the file an earlier run left or makes it.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  ULONGLONG started = GetTickCount64();
  bool told = false;
  for (;;) {
    OVERLAPPED whole{};
    // Locks one byte at offset 0. Windows allows a lock past the end of a file, so the lock file
    // can stay empty.
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) return ref_of(h);
    DWORD error = GetLastError();
    // These two codes mean that another handle has the byte. Any other error, or a request to
    // stop, ends the wait.
    if ((error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) || stop_requested()) break;
    if (!told && GetTickCount64() - started > 1000) {
      // The holder is given as 0, since nothing here finds out which process has the lock.
      report_lock_wait(lock_wait_kind::journal, dir.c_str(), 0);
      told = true;
    }
    Sleep(50);
  }
  CloseHandle(h);
  return -1;
}

void unlock_journal(journal_handle lock) {
  if (lock == -1) return;
  OVERLAPPED whole{};
  // Must name the same byte that lock_journal locked. It is released explicitly because after a
  // mere close Windows may take a while to free the lock, and a waiting run would wait longer.
  UnlockFileEx(handle_of(lock), 0, 1, 0, &whole);
  CloseHandle(handle_of(lock));
}

journal_handle create_journal_file(const std::string& path, std::string& reason) {
  std::wstring wide = wide_name(path.c_str());
  // Only reading is shared. While this handle is open, any other open that asks to write or delete
  // fails with a sharing violation, which is what journal_file_held and remove_journal_file build
  // on. CREATE_NEW fails if the name exists.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    reason = system_reason("cannot make " + path);
    return -1;
  }
  open_entries.push_back({h, path});
  return ref_of(h);
}

bool write_journal_at(journal_handle h, uint64_t offset, const void* data, size_t n, std::string& reason) {
  return write_whole_at(handle_of(h), offset, data, n, reason);
}

bool truncate_journal(journal_handle h, uint64_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile cuts at the handle's file position, so that is moved first. Moving it disturbs no
  // later read or write, as those carry their own offsets.
  return SetFilePointerEx(handle_of(h), at, nullptr, FILE_BEGIN) && SetEndOfFile(handle_of(h));
}

uint32_t journal_process_id() { return static_cast<uint32_t>(GetCurrentProcessId()); }

bool flush_journal(journal_handle h, std::string& reason) {
  if (FlushFileBuffers(handle_of(h))) return true;
  reason = system_reason("cannot flush " + path_of_entry(handle_of(h)));
  return false;
}

bool flush_journal_directory(const std::string& dir, std::string&) {
  std::wstring wide = wide_name(dir.c_str());
  // GENERIC_WRITE is asked for because FlushFileBuffers needs a handle with write access.
  HANDLE h = wide.empty()
                 ? INVALID_HANDLE_VALUE
                 : CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A folder that cannot be opened this way counts as flushed, and the flush's own result is not
  // looked at, so this function returns true in every case and gives no reason.
  if (h == INVALID_HANDLE_VALUE) return true;
  FlushFileBuffers(h);
  CloseHandle(h);
  return true;
}

void close_journal_file(journal_handle h) {
  if (h == -1) return;
  // The entry is forgotten before its handle is closed, as Windows may use the same value for a
  // later handle, whose errors would then name the old path.
  for (size_t i = 0; i < open_entries.size(); ++i)
    if (open_entries[i].h == handle_of(h)) {
      open_entries.erase(open_entries.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  CloseHandle(handle_of(h));
}

journal_handle open_journal_entry(const std::string& path, std::string& reason) {
  std::wstring wide = wide_name(path.c_str());
  // Sharing must include writing, or opening an entry that a run still has open for writing would
  // fail. Deleting is shared too, so an entry that is only being read does not look held to
  // journal_file_held. READ_CONTROL is for owned_by_user.
  HANDLE h = wide.empty() ? INVALID_HANDLE_VALUE
                          : CreateFileW(wide.c_str(), GENERIC_READ | READ_CONTROL,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    reason = system_reason("cannot read " + path);
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  // Taken from the open handle and not from the path, so the file judged is the one that will be
  // read.
  if (!GetFileInformationByHandle(h, &info)) {
    reason = system_reason("cannot read " + path);
    CloseHandle(h);
    return -1;
  }
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
    reason = path + " is not an ordinary file";
    CloseHandle(h);
    return -1;
  }
  if (!owned_by_user(h, path, reason)) {
    CloseHandle(h);
    return -1;
  }
  open_entries.push_back({h, path});
  return ref_of(h);
}

bool read_journal_at(journal_handle h, uint64_t offset, void* data, size_t n, size_t& got, std::string& reason) {
  char* p = static_cast<char*>(data);
  got = 0;
  while (got < n) {
    // ReadFile also takes a 32-bit count, so at most 1 GiB is asked for at a time.
    DWORD chunk = n - got > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n - got);
    DWORD read = 0;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + got);
    at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
    if (!ReadFile(handle_of(h), p + got, chunk, &read, &at)) {
      // A positioned read that starts at or past the end fails with this code instead of giving 0
      // bytes. Asking for 100 bytes at offset 40 of a file of 100 reads 60, then comes here and
      // returns true with got = 60.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      reason = system_reason("cannot read " + path_of_entry(handle_of(h)));
      return false;
    }
    if (read == 0) break;
    got += read;
  }
  return true;
}

uint64_t journal_file_size(journal_handle h) {
  LARGE_INTEGER size;
  // A failed call gives 0, which a caller cannot tell from an empty entry.
  return GetFileSizeEx(handle_of(h), &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

bool journal_file_held(const std::string& path) {
  std::wstring wide = wide_name(path.c_str());
  if (wide.empty()) return false;
  // Asks for the right to delete without deleting anything. An entry open through
  // create_journal_file does not share that right, so the open fails, for this process's own entry
  // too.
  HANDLE h = CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  // Any other failure, such as a missing file, counts as not held.
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool list_journal_files(const std::string& dir, std::vector<journal_listed_file>& files, std::string& reason) {
  files.clear();
  std::wstring wide = wide_name(dir.c_str());
  // The folder is looked at before the search, so that one that does not stand yet gives an empty
  // list and a file in its place gives an error.
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!wide.empty() && missing(GetLastError())) return true;
    reason = system_reason("cannot read " + dir);
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    reason = "cannot read " + dir + ": not a folder";
    return false;
  }
  std::wstring pattern = wide_name(journal_path(dir, "*").c_str());
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // The folder stands but nothing in it matches, so the list is empty and that is no failure.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    reason = system_reason("cannot read " + dir);
    return false;
  }
  do {
    // In a do-while, continue goes to the condition, so FindNextFileW still moves on to the next
    // name.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    std::string name = narrow_name(found.cFileName);
    // The shift binds tighter than the |, so the high half is moved up before the low half is
    // joined: 1 and 5 give 4294967301. A name that cannot be narrowed is left out of the list.
    if (!name.empty()) files.push_back({name, static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow});
  } while (FindNextFileW(search, &found));
  // FindNextFileW returns false both at the end and on failure. Only this code means that the
  // whole folder was seen.
  bool listed = GetLastError() == ERROR_NO_MORE_FILES;
  if (!listed) reason = system_reason("cannot read " + dir);
  FindClose(search);
  return listed;
}

bool remove_journal_file(const std::string& path) {
  std::wstring wide = wide_name(path.c_str());
  // No test for a holder is needed first: DeleteFileW itself fails while a handle from
  // create_journal_file is open, as that one does not share deletion.
  return !wide.empty() && DeleteFileW(wide.c_str());
}

// The lock file's owner is the folder's, which is checked.
bool journal_lock_trusted(const std::string&, std::string&) { return true; }
