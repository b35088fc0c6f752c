// The case variants of a name over the kept listing of its directory
// (kept_listings.h): every name of the directory, sorted by its letters
// folded (then by its bytes), so that the variants of a name stand together
// in byte order; each variant's kind is looked at only when it is met.
#include "core/search/case_variants_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/search/kept_listings.h"
#include "core/state/ascii_case.h"
#include "core/state/slot_text.h"

namespace {

int folded_compare(const char* a, size_t an, const char* b, size_t bn) {
  for (size_t i = 0; i < an && i < bn; ++i) {
    unsigned char x = static_cast<unsigned char>(ascii_lower(a[i]));
    unsigned char y = static_cast<unsigned char>(ascii_lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return an < bn ? -1 : an > bn ? 1 : 0;
}

// The kept listing of dir with its entries in folded order.
std::shared_ptr<kept_listing> folded_names_of(const char* dir) {
  bool reused;
  std::shared_ptr<kept_listing> listing = listing_of(dir, reused);
  if (listing->folded_made) return listing;
  const file_listing& names = listing->entries;
  listing->folded.resize(names.count());
  for (size_t k = 0; k < names.count(); ++k) listing->folded[k] = static_cast<uint32_t>(k);
  std::sort(listing->folded.begin(), listing->folded.end(), [&names](uint32_t a, uint32_t b) {
    const char *x = names.name(a), *y = names.name(b);
    int folded = folded_compare(x, std::strlen(x), y, std::strlen(y));
    return folded != 0 ? folded < 0 : std::strcmp(x, y) < 0;
  });
  listing->folded_made = true;
  return listing;
}

}  // namespace

bool first_case_variant(const char* dir, const char* name, size_t n, bool directory, char* found, size_t found_size) {
  std::shared_ptr<kept_listing> listing = folded_names_of(dir);
  const file_listing& names = listing->entries;
  const std::vector<uint32_t>& order = listing->folded;
  auto variant = std::lower_bound(order.begin(), order.end(), 0, [&](uint32_t at, int) {
    return folded_compare(names.name(at), std::strlen(names.name(at)), name, n) < 0;
  });
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  size_t dir_length = path.size();
  for (; variant != order.end(); ++variant) {
    const char* candidate = names.name(*variant);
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
