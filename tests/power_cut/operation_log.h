// The log the recorder keeps of a run's changes to the disk under one root,
// and that the cut disk is made from: one record per operation, in the order
// the program made them, each a fixed head followed by its path, its second
// path and its data. Only what a power cut can differ on is logged: opens
// (to tell descriptors from files), writes, flushes, renames, removals,
// directories made, truncations and closes. The layout is this test's own,
// written and read on the same machine.
#pragma once

#include <cstdint>

enum class logged_kind : uint32_t {
  open = 1,        // fd now names path; flags: logged_created when the open made it
  write,           // data at offset into fd's file
  flush,           // fsync or fdatasync of fd (a directory's fd: its entries)
  flush_all,       // sync or syncfs: everything
  rename,          // path moved to second; flags: renameat2's flags
  remove,          // path unlinked; flags: logged_directory for a directory
  make_directory,  // path made
  truncate,        // fd's file cut or grown to offset bytes
  close,           // fd names nothing now
};

constexpr uint32_t logged_created = 1;
constexpr uint32_t logged_directory = 1;

struct logged_head {
  logged_kind kind;
  int32_t fd;
  int64_t offset;
  uint32_t flags;
  uint32_t path_size;
  uint32_t second_size;
  uint32_t reserved;
  uint64_t data_size;
};
static_assert(sizeof(logged_head) == 40);
