#include "core/file_system.h"
// STUB
#include <unistd.h>
positioned_write_fn positioned_write = ::pwrite;
file_handle open_for_update(const char*) { return -1; }
size_t read_at(file_handle, long, void*, size_t) { return 0; }
bool write_at(file_handle, long, const void*, size_t) { return false; }
long file_length(file_handle) { return -1; }
bool close_file(file_handle) { return false; }
bool replace_file(const char*, const void*, size_t) { return false; }
bool resolve_name(const char*, char*, size_t) { return false; }
