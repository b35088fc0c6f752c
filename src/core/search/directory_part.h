// The directory part of a path resolved the way the simulator's file system
// finds directories: without regard to case, one directory at a time.
#pragma once

// Resolves, in place, the directory part of a path (directory_part_length
// in file_platform.h): each directory that does not stand on disk as
// typed becomes the first directory in byte order that matches it without
// regard to case. The length never changes; a directory with no match and
// everything after it stay as typed.
void resolve_directory_part(char* path);
