// The case variants of a name over a kept listing of its directory: every
// name of the directory, sorted by its letters folded (then by its bytes),
// so that the variants of a name stand together in byte order; each
// variant's kind is looked at only when it is met.
#include "core/search/case_variants_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/state/ascii_case.h"
#include "core/search/directory_listing.h"
#include "core/state/slot_text.h"

namespace {

struct folded_names {
  directory_stamp stamp;
  std::string names;          // each name and its string end
  std::vector<size_t> order;  // where each name begins, in folded order
};

// A few directories are kept; a scan that reaches more starts afresh.
constexpr size_t directories_kept = 16;
std::map<std::string, folded_names> kept;

int folded_compare(const char* a, size_t an, const char* b, size_t bn) {
  for (size_t i = 0; i < an && i < bn; ++i) {
    unsigned char x = static_cast<unsigned char>(ascii_lower(a[i]));
    unsigned char y = static_cast<unsigned char>(ascii_lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return an < bn ? -1 : an > bn ? 1 : 0;
}

const folded_names* names_of(const char* dir) {
  directory_stamp stamp = stamp_of_directory(dir);
  auto at = kept.find(dir);
  if (at != kept.end() && stamp.usable && at->second.stamp == stamp) return &at->second;
  DIR* d = opendir(dir);
  if (!d) return nullptr;
  if (at == kept.end() && kept.size() >= directories_kept) kept.clear();
  folded_names& f = kept[dir];
  f.stamp = stamp;
  f.names.clear();
  f.order.clear();
  while (dirent* e = readdir(d)) {
    f.order.push_back(f.names.size());
    f.names.append(e->d_name);
    f.names.push_back('\0');
  }
  closedir(d);
  const char* all = f.names.data();
  std::sort(f.order.begin(), f.order.end(), [all](size_t a, size_t b) {
    int folded = folded_compare(all + a, std::strlen(all + a), all + b, std::strlen(all + b));
    return folded != 0 ? folded < 0 : std::strcmp(all + a, all + b) < 0;
  });
  return &f;
}

}  // namespace

bool first_case_variant(const char* dir, const char* name, size_t n, bool directory, char* found,
                        size_t found_size) {
  const folded_names* f = names_of(dir);
  if (!f) return false;
  const char* all = f->names.data();
  auto variant = std::lower_bound(f->order.begin(), f->order.end(), 0, [&](size_t at, int) {
    return folded_compare(all + at, std::strlen(all + at), name, n) < 0;
  });
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  size_t dir_length = path.size();
  for (; variant != f->order.end(); ++variant) {
    const char* candidate = all + *variant;
    if (folded_compare(candidate, std::strlen(candidate), name, n) != 0) break;
    path.resize(dir_length);
    path += candidate;
    struct stat st;
    if (fstatat(AT_FDCWD, path.c_str(), &st, directory ? 0 : AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (directory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
    if (copy_to_slot(found, found_size, candidate)) return true;
  }
  return false;
}
