// The process holding a flock on a file or directory, as /proc/locks names
// it, for the words of a wait; shared by the journal's lock and the
// directory lock on POSIX.
#pragma once

#include <sys/types.h>

// The pid holding a granted flock on the file of st_dev dev and st_ino ino;
// 0 where the system does not say (no /proc/locks, or no such line).
long flock_holder(dev_t dev, ino_t ino);
