#include "web/memory_files.h"

#include <sys/stat.h>

#include "core/files/file_platform.h"

const char* page_directory() {
  static const char* const directory = [] {
    mkdir("/page", 0700);
    return "/page";
  }();
  return directory;
}

bool put_file(const std::string& path, const uint8_t* bytes, size_t n) { return replace_file(path.c_str(), bytes, n); }

bool take_file(const std::string& path, uint8_t* bytes, size_t n) {
  file_ref f = open_for_reading(path.c_str());
  if (f < 0) return false;
  bool whole = file_length(f) == static_cast<long>(n) && read_at(f, 0, bytes, n) == n;
  close_file(f);
  return whole;
}
