// /proc/locks read line by line: "1: FLOCK ADVISORY WRITE 4711 08:01:1234 0
// EOF", where a waiter's line has "->" after its number. A device number
// that does not match (a layered file system names the lower one) still
// gives the holder when one line alone has the inode.
#include "core/locks/lock_holders_posix.h"

#include <sys/sysmacros.h>

#include <cstdio>
#include <cstring>

long flock_holder(dev_t dev, ino_t ino) {
  FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return 0;
  long exact = 0, by_inode = 0;
  int inode_matches = 0;
  char line[256];
  while (std::fgets(line, sizeof line, locks)) {
    char kind[16], mode[16], access[16];
    long pid;
    unsigned int major_number, minor_number;
    unsigned long long inode;
    if (std::strstr(line, "->")) continue;
    if (std::sscanf(line, "%*[^:]: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access, &pid, &major_number,
                    &minor_number, &inode) != 7)
      continue;
    if (std::strcmp(kind, "FLOCK") != 0 || inode != static_cast<unsigned long long>(ino)) continue;
    if (major_number == major(dev) && minor_number == minor(dev)) exact = pid;
    by_inode = pid;
    ++inode_matches;
  }
  std::fclose(locks);
  if (exact > 0) return exact;
  return inode_matches == 1 && by_inode > 0 ? by_inode : 0;
}
