// The file layer's positioned write as every platform shares it: the hook
// that tests replace to inject failures, and write_at, write_image_at_start
// and write_whole over it.
#include "core/files/file_platform.h"

positioned_write_fn positioned_write = platform_positioned_write;

bool write_at(file_ref f, long offset, const void* buf, size_t n) {
  if (f == -1 || offset < 0) return false;
  long w = positioned_write(f, buf, n, offset);
  return w >= 0 && static_cast<size_t>(w) == n;
}

bool write_image_at_start(file_ref f, const void* before, const void* after, size_t n) {
  if (f == -1) return false;
  long w = positioned_write(f, after, n, 0);
  if (w >= 0 && static_cast<size_t>(w) == n) return true;
  if (w > 0) positioned_write(f, before, static_cast<size_t>(w), 0);
  return false;
}

bool write_whole(file_ref f, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    long w = positioned_write(f, p + done, n - done, static_cast<long>(done));
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}
