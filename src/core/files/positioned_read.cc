// The file layer's positioned read as every platform shares it: the hook
// that tests replace to inject failures, read_at over it, and the one whole
// read of a file over read_at.
#include "core/files/file_platform.h"

positioned_read_fn positioned_read = platform_positioned_read;

size_t read_at(file_ref f, long offset, void* buf, size_t n) {
  if (f == -1 || offset < 0) return 0;
  char* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    long r = positioned_read(f, p + done, n - done, offset + static_cast<long>(done));
    if (r < 0) return 0;
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

long whole_length(file_ref f, size_t limit) {
  long length = file_length(f);
  return length >= 0 && static_cast<size_t>(length) <= limit ? length : -1;
}

long read_whole(file_ref f, void* buf, size_t capacity) {
  long length = whole_length(f, capacity);
  return length >= 0 && read_at(f, 0, buf, static_cast<size_t>(length)) == static_cast<size_t>(length) ? length : -1;
}
