#include "core/search/kept_listings.h"

#include <map>

namespace {

constexpr size_t directories_kept = 16;
std::map<std::string, std::shared_ptr<kept_listing>> kept;

}  // namespace

std::shared_ptr<kept_listing> listing_of(const char* dir, bool& reused) {
  directory_stamp stamp = stamp_of_directory(dir);
  auto at = kept.find(dir);
  reused = at != kept.end() && stamp.usable && at->second->stamp == stamp;
  if (reused) return at->second;
  std::shared_ptr<kept_listing> listing;
  if (at != kept.end() && at->second.use_count() == 1) {
    // Listed again in the room of the last listing: a directory listed
    // again and again (one that changes while the program runs) costs no
    // more memory than once.
    listing = at->second;
    listing->entries.clear();
    listing->matches_made = listing->folded_made = false;
  } else {
    if (at != kept.end())
      kept.erase(at);
    else if (kept.size() >= directories_kept)
      kept.clear();
    listing = kept[dir] = std::make_shared<kept_listing>();
  }
  listing->stamp = stamp;
  list_directory(dir, listing->entries);
  return listing;
}
