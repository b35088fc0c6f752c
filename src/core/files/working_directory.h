// The directory a run works in, at the platform's seam: entering another
// one (--directory), and telling whether two directory names are one
// directory on disk, whatever their spelling (Z:\TMP\QA and Z:\tmp\qa,
// a name through a link and the one it reaches).
#pragma once

#include <string>

// Makes path the current directory; false, with the system's reason in
// words, when it cannot be entered.
bool enter_directory(const char* path, std::string& reason);

// True when a and b both stand and are the same directory by the system's
// identity of it; false when either cannot be looked at.
bool same_directory(const std::string& a, const std::string& b);

// The current directory; false when it cannot be had.
bool current_directory(std::string& dir);

// Whether a path stands by itself (from the root, or on Windows from a
// drive), not under the current directory.
bool path_is_whole(const char* path);
