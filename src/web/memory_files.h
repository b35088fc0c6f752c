// The page's files on the module's memory file system, where core's own
// operations read and write them: one directory, and files put there whole
// and taken back whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The directory the page's files stand in, made when missing.
const char* page_directory();

// Writes n bytes as the file's whole content; false when refused.
bool put_file(const std::string& path, const uint8_t* bytes, size_t n);

// Reads the file's first n bytes; false unless it holds exactly n.
bool take_file(const std::string& path, uint8_t* bytes, size_t n);
