// The write locks a run holds on the directories it writes into: for each
// operation that writes (a batch run, menu item 8, a save, a scripted edit,
// an undo), the directories of every file it may write are locked before
// the first of them is read and let go when it is done, each directory
// once, in ascending order of identity, so that two runs over the same
// directories end as if one had run after the other and never wait on each
// other in a circle.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Locks the directories of these paths (each one's directory part, found on
// disk without regard to case; a path with none is in the current
// directory) that this run does not hold yet; waits while another run holds
// one. Returns how many it took, for release_directories; false in stopped
// when an ending signal ended the wait (then it holds none of them).
size_t hold_directories_of(const std::vector<std::string>& paths, bool& stopped);
// Lets go of the count directories taken last.
void release_directories(size_t count);
