// The journal's record framing: two marker bytes "KJ", the record's kind
// ('R' the run, 'F' a file, 'M' a clone's recipe), its payload's length as a little-endian 32-bit
// word, the payload, and the CRC-32 of all that came before in the record.
// Numbers are little-endian; texts and images are a 32-bit length and
// their bytes.
#include "core/journal_format.h"

#include <cstring>

namespace {

constexpr size_t frame_head = 7;  // "KJ", the kind, the length
constexpr size_t frame_size = frame_head + 4;
constexpr size_t payload_limit = 2 * journal_image_limit + journal_path_limit + 64;
constexpr size_t command_limit = 1 << 16;  // arguments and their bytes in a run record

void put_u8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void put_u64(std::vector<uint8_t>& out, uint64_t v) {
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void put_bytes(std::vector<uint8_t>& out, const void* data, size_t n) {
  put_u32(out, static_cast<uint32_t>(n));
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + n);
}

// Starts a record of kind in out; end_record fills in its length and
// appends its checksum.
size_t begin_record(std::vector<uint8_t>& out, char kind) {
  size_t start = out.size();
  out.insert(out.end(), {'K', 'J', static_cast<uint8_t>(kind), 0, 0, 0, 0});
  return start;
}

void end_record(std::vector<uint8_t>& out, size_t start) {
  uint32_t length = static_cast<uint32_t>(out.size() - start - frame_head);
  for (int k = 0; k < 4; ++k) out[start + 3 + k] = static_cast<uint8_t>(length >> (8 * k));
  put_u32(out, journal_checksum(out.data() + start, out.size() - start));
}

uint32_t get_u32_at(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Reads a payload from its start; every read past its end fails.
struct payload_reader {
  const uint8_t* p;
  size_t left;
  bool ok = true;

  bool take(size_t n) {
    if (!ok || n > left) return ok = false;
    left -= n;
    return true;
  }
  uint8_t u8() {
    const uint8_t* at = p;
    if (!take(1)) return 0;
    ++p;
    return *at;
  }
  uint32_t u32() {
    const uint8_t* at = p;
    if (!take(4)) return 0;
    p += 4;
    return get_u32_at(at);
  }
  uint64_t u64() {
    uint64_t low = u32();
    return low | static_cast<uint64_t>(u32()) << 32;
  }
  bool bytes(std::string& out, size_t limit) {
    uint32_t n = u32();
    const uint8_t* at = p;
    if (n > limit || !take(n)) return ok = false;
    p += n;
    out.assign(reinterpret_cast<const char*>(at), n);
    return true;
  }
  bool image(std::vector<uint8_t>& out) {
    uint32_t n = u32();
    const uint8_t* at = p;
    if (n > journal_image_limit || !take(n)) return ok = false;
    p += n;
    out.assign(at, at + n);
    return true;
  }
};

// The run record's payload; false when it does not check out. A newer
// format's version is read and the rest left.
bool read_run(payload_reader& in, journal_entry& entry) {
  uint32_t version = in.u8();
  version |= static_cast<uint32_t>(in.u8()) << 8;
  if (!in.ok) return false;
  if (version > journal_format_version) {
    entry.check = journal_entry_check::newer;
    entry.problem = "written by a newer Korvalen";
    return true;
  }
  entry.run.time = static_cast<int64_t>(in.u64());
  entry.run.undoes = in.u32();
  in.bytes(entry.run.directory, journal_path_limit);
  uint32_t count = in.u32();
  if (!in.ok || count == 0 || count > command_limit) return false;
  size_t total = 0;
  for (uint32_t k = 0; k < count && in.ok; ++k) {
    std::string arg;
    if (!in.bytes(arg, command_limit) || (total += arg.size()) > command_limit) return false;
    entry.run.command.push_back(std::move(arg));
  }
  return in.ok && in.left == 0 && version == journal_format_version &&
         entry.run.directory.find('\0') == std::string::npos;
}

bool known_origin(uint8_t v) {
  for (char c : {'d', '2', '3', '4', '6', '8', 'u', 'c', 's', 'U'})
    if (v == static_cast<uint8_t>(c)) return true;
  return false;
}

// A clone's recipe: the mask and the source, of one size.
struct clone_recipe {
  std::vector<uint8_t> mask, source;
};

bool read_recipe(payload_reader& in, clone_recipe& recipe) {
  in.image(recipe.mask);
  in.image(recipe.source);
  return in.ok && in.left == 0 && !recipe.mask.empty() && recipe.mask.size() == recipe.source.size();
}

constexpr uint8_t after_by_recipe = 4;  // a file record's flag

// A file record's payload; false when it does not check out: an unknown
// origin or way of writing, an empty path or one with a zero byte, an image
// where the file does not exist, a mode file put back in place whose size
// changed, bytes after left to a recipe that is not there or not of its size.
bool read_file(payload_reader& in, const clone_recipe& recipe, journal_file_record& file) {
  uint8_t origin = in.u8(), how = in.u8(), flags = in.u8();
  in.bytes(file.path, journal_path_limit);
  in.image(file.before);
  in.image(file.after);
  if (!in.ok || in.left != 0 || !known_origin(origin) || flags > 7) return false;
  if (flags & after_by_recipe) {
    if (flags != 7 || !file.after.empty() || recipe.mask.size() != file.before.size() ||
        how != static_cast<uint8_t>(journal_put_back::in_place))
      return false;
    file.after = file.before;
    for (size_t k = 0; k < file.after.size(); ++k)
      if (recipe.mask[k] == 1) file.after[k] = recipe.source[k];
    flags = 3;
  }
  if (how != static_cast<uint8_t>(journal_put_back::in_place) && how != static_cast<uint8_t>(journal_put_back::replaced))
    return false;
  file.origin = static_cast<journal_origin>(origin);
  file.how = static_cast<journal_put_back>(how);
  file.existed_before = flags & 1;
  file.exists_after = flags & 2;
  if (file.path.empty() || file.path.find('\0') != std::string::npos) return false;
  if ((!file.existed_before && !file.before.empty()) || (!file.exists_after && !file.after.empty())) return false;
  if (!file.existed_before && !file.exists_after) return false;
  if (file.how == journal_put_back::in_place)
    return file.existed_before && file.exists_after && file.before.size() == file.after.size();
  return true;
}

// Whether a whole record with a good checksum starts at data[at].
bool record_checks_out(const uint8_t* data, size_t n, size_t at) {
  if (n - at < frame_size || data[at] != 'K' || data[at + 1] != 'J') return false;
  uint32_t length = get_u32_at(data + at + 3);
  if (length > payload_limit || length > n - at - frame_size) return false;
  size_t end = at + frame_head + length;
  return journal_checksum(data + at, end - at) == get_u32_at(data + end);
}

// Whether the bytes from at on, which do not begin a good record, are what a
// run killed (or a power cut) while appending leaves: a record cut short, or
// zeros, with no good record after them. Anything else is damage.
bool torn_at(const uint8_t* data, size_t n, size_t at) {
  for (size_t p = at + 1; p + 1 < n; ++p)
    if (data[p] == 'K' && data[p + 1] == 'J' && record_checks_out(data, n, p)) return false;
  size_t left = n - at;
  if (left >= 2 && data[at] == 'K' && data[at + 1] == 'J')
    return left < frame_size || get_u32_at(data + at + 3) > left - frame_size;
  for (size_t p = at; p < n; ++p)
    if (data[p] != 0 && !(p == at && left < 2 && data[p] == 'K')) return false;
  return true;
}

}  // namespace

void encode_journal_run(const journal_run& run, std::vector<uint8_t>& out) {
  size_t start = begin_record(out, 'R');
  put_u8(out, static_cast<uint8_t>(journal_format_version & 0xFF));
  put_u8(out, static_cast<uint8_t>(journal_format_version >> 8));
  put_u64(out, static_cast<uint64_t>(run.time));
  put_u32(out, run.undoes);
  put_bytes(out, run.directory.data(), run.directory.size());
  put_u32(out, static_cast<uint32_t>(run.command.size()));
  for (const std::string& arg : run.command) put_bytes(out, arg.data(), arg.size());
  end_record(out, start);
}

void encode_journal_recipe(const uint8_t* mask, const uint8_t* source, size_t n, std::vector<uint8_t>& out) {
  size_t start = begin_record(out, 'M');
  put_bytes(out, mask, n);
  put_bytes(out, source, n);
  end_record(out, start);
}

void encode_journal_clone(journal_origin origin, const char* path, const uint8_t* before, size_t n,
                          std::vector<uint8_t>& out) {
  size_t start = begin_record(out, 'F');
  put_u8(out, static_cast<uint8_t>(origin));
  put_u8(out, static_cast<uint8_t>(journal_put_back::in_place));
  put_u8(out, 3 | after_by_recipe);
  put_bytes(out, path, std::strlen(path));
  put_bytes(out, before, n);
  put_u32(out, 0);
  end_record(out, start);
}

void encode_journal_file(journal_origin origin, journal_put_back how, const char* path, const uint8_t* before,
                         size_t before_size, const uint8_t* after, size_t after_size, std::vector<uint8_t>& out) {
  size_t start = begin_record(out, 'F');
  put_u8(out, static_cast<uint8_t>(origin));
  put_u8(out, static_cast<uint8_t>(how));
  put_u8(out, static_cast<uint8_t>((before ? 1 : 0) | (after ? 2 : 0)));
  put_bytes(out, path, std::strlen(path));
  put_bytes(out, before, before ? before_size : 0);
  put_bytes(out, after, after ? after_size : 0);
  end_record(out, start);
}

journal_entry read_journal_entry(const uint8_t* data, size_t n) {
  journal_entry entry;
  bool have_run = false;
  clone_recipe recipe;
  size_t at = 0;
  while (at < n) {
    if (!record_checks_out(data, n, at)) {
      if (!torn_at(data, n, at)) {
        entry.check = journal_entry_check::damaged;
        entry.problem = "a record does not check out";
      }
      break;
    }
    uint32_t length = get_u32_at(data + at + 3);
    payload_reader in{data + at + frame_head, length};
    char kind = static_cast<char>(data[at + 2]);
    at += frame_size + length;
    bool ok;
    if (kind == 'R' && !have_run) {
      ok = read_run(in, entry);
      have_run = true;
      if (ok && entry.check == journal_entry_check::newer) return entry;
    } else if (kind == 'F' && have_run) {
      journal_file_record file;
      ok = read_file(in, recipe, file);
      if (ok) entry.files.push_back(std::move(file));
    } else if (kind == 'M' && have_run) {
      ok = read_recipe(in, recipe);
    } else {
      ok = false;
    }
    if (!ok) {
      entry.check = journal_entry_check::damaged;
      entry.problem = have_run ? "a record does not check out" : "it does not begin with its run";
      return entry;
    }
  }
  if (!have_run && entry.check == journal_entry_check::whole) {
    entry.check = journal_entry_check::damaged;
    entry.problem = "it holds no run";
  }
  return entry;
}
