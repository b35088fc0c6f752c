#include "web/memory_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/file_platform.h"

const char* page_directory() {
  static const char* const directory = [] {
    mkdir("/page", 0700);
    return "/page";
  }();
  return directory;
}

// Written straight, not beside and renamed as the program replaces a file:
// nothing else reads the memory file system while the page writes it.
bool put_file(const std::string& path, const uint8_t* bytes, size_t n) {
  int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (f < 0) return false;
  bool whole = write(f, bytes, n) == static_cast<ssize_t>(n);
  return close(f) == 0 && whole;
}

bool take_file(const std::string& path, uint8_t* bytes, size_t n) {
  file_ref f = open_for_reading(path.c_str());
  if (f < 0) return false;
  bool whole = file_length(f) == static_cast<long>(n) && read_whole(f, bytes, n) == static_cast<long>(n);
  close_file(f);
  return whole;
}
