// The undo: a run's records folded into one per path (its bytes before the
// run's first write and after its last), taken newest first in blocks, each
// block's files read and judged, their records committed to this run's
// entry, then written one by one.
#include "core/journal_undo.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/directory_listing.h"
#include "core/file_platform.h"
#include "core/journal.h"
#include "core/journal_platform.h"

namespace {

constexpr size_t block_limit = 64;

struct undo_file {
  const char* recorded;  // the path as the run recorded it
  std::string path;      // the path to open now
  journal_put_back how;
  bool existed_before, exists_after;
  const std::vector<uint8_t>* before;
  const std::vector<uint8_t>* after;
  put_back_result result = put_back_result::changed_since;
  file_ref f = -1;  // a mode file held open for its write
};

const uint8_t* image_or_null(bool exists, const std::vector<uint8_t>& image) {
  static const uint8_t empty_file = 0;
  if (!exists) return nullptr;
  return image.empty() ? &empty_file : image.data();
}

// One per path, the newest first: the bytes before the run's first write of
// it and after its last.
std::vector<undo_file> files_to_put_back(const journal_entry& entry) {
  std::vector<undo_file> files;
  std::map<std::string, size_t> seen;
  // Paths under the run's directory are opened as recorded from there.
  std::string here;
  current_directory(here);
  for (size_t k = entry.files.size(); k-- > 0;) {
    const journal_file_record& r = entry.files[k];
    auto at = seen.find(r.path);
    if (at == seen.end()) {
      std::string path = path_is_whole(r.path.c_str()) || entry.run.directory == here
                             ? r.path
                             : journal_path(entry.run.directory, r.path.c_str());
      seen[r.path] = files.size();
      files.push_back({r.path.c_str(), path, r.how, r.existed_before, r.exists_after, &r.before, &r.after});
    } else {
      files[at->second].existed_before = r.existed_before;
      files[at->second].before = &r.before;
    }
  }
  return files;
}

// The whole of an ordinary file; false when there is none or it cannot be
// read.
bool read_current(const char* path, std::vector<uint8_t>& bytes) {
  file_ref f = open_for_reading(path);
  if (f < 0) return false;
  long length = file_length(f);
  bool ok = length >= 0 && static_cast<size_t>(length) <= journal_image_limit;
  if (ok) {
    bytes.resize(static_cast<size_t>(length));
    ok = read_at(f, 0, bytes.data(), bytes.size()) == bytes.size();
  }
  close_file(f);
  return ok;
}

// What a file holds now against what the run left in it: put it back (or
// remove it), leave it (it holds its old bytes), or left alone.
put_back_result judge(const undo_file& file, bool exists, const std::vector<uint8_t>& now) {
  bool as_left = file.exists_after ? exists && now == *file.after : !exists;
  bool as_before = file.existed_before ? exists && now == *file.before : !exists;
  if (as_before) return put_back_result::already_before;
  if (!as_left) return put_back_result::changed_since;
  return file.existed_before ? put_back_result::put_back : put_back_result::removed;
}

void judge_mode_file(undo_file& file) {
  std::vector<uint8_t> now;
  file.f = open_for_update(file.path.c_str());
  if (file.f < 0) {
    // Not to be written: left alone, or failed where it holds what the run left.
    bool exists = read_current(file.path.c_str(), now);
    file.result = judge(file, exists, now);
    if (file.result == put_back_result::put_back) file.result = put_back_result::failed;
    return;
  }
  long length = file_length(file.f);
  bool read = length == static_cast<long>(file.after->size());
  if (read) {
    now.resize(file.after->size());
    read = read_at(file.f, 0, now.data(), now.size()) == now.size();
  }
  file.result = read ? judge(file, true, now) : put_back_result::changed_since;
  if (file.result != put_back_result::put_back) {
    close_file(file.f);
    file.f = -1;
  }
}

void judge_file(undo_file& file) {
  if (file.how == journal_put_back::in_place && file.existed_before && file.exists_after) {
    judge_mode_file(file);
    return;
  }
  std::vector<uint8_t> now;
  bool exists = read_current(file.path.c_str(), now);
  // Something that is no readable ordinary file stands where the run left
  // none, or left one: either way it is not what the run left.
  if (!exists && anything_at(file.path.c_str())) {
    file.result = put_back_result::changed_since;
    return;
  }
  file.result = judge(file, exists, now);
}

bool write_back(undo_file& file) {
  if (file.f >= 0) {
    // It holds what the run left (the judge said so): that comes back
    // should the write stop part-way.
    bool written = file.after->size() == file.before->size()
                       ? write_image_at_start(file.f, file.after->data(), file.before->data(), file.before->size())
                       : write_at(file.f, 0, file.before->data(), file.before->size());
    bool closed = close_file(file.f);
    file.f = -1;
    return written && closed;
  }
  if (file.result == put_back_result::removed) return remove_file(file.path.c_str());
  return replace_file(file.path.c_str(), image_or_null(true, *file.before), file.before->size());
}

void put_back_block(std::vector<undo_file>& files, size_t from, size_t to, put_back_report report,
                    put_back_writes writes) {
  for (size_t k = from; k < to; ++k) {
    undo_file& file = files[k];
    judge_file(file);
    bool writes_it = file.result == put_back_result::put_back || file.result == put_back_result::removed;
    if (writes == put_back_writes::made && writes_it)
      journal_add_file(file.path.c_str(), file.how, image_or_null(file.exists_after, *file.after), file.after->size(),
                       image_or_null(file.existed_before, *file.before), file.before->size());
  }
  if (writes == put_back_writes::made) journal_commit_block();
  for (size_t k = from; k < to; ++k) {
    undo_file& file = files[k];
    if (file.f >= 0 && writes == put_back_writes::withheld) {
      close_file(file.f);
      file.f = -1;
    } else if (writes == put_back_writes::made &&
               (file.result == put_back_result::put_back || file.result == put_back_result::removed) &&
               !write_back(file)) {
      file.result = put_back_result::failed;
    }
    report({file.recorded, file.how, file.result});
  }
}

}  // namespace

void undo_journal_entry(const journal_entry& entry, put_back_report report, put_back_writes writes) {
  journal_note_origin(journal_origin::undo);
  journal_mark_undo_of(entry.number);
  std::vector<undo_file> files = files_to_put_back(entry);
  for (size_t from = 0; from < files.size(); from += block_limit)
    put_back_block(files, from, std::min(files.size(), from + block_limit), report, writes);
}
