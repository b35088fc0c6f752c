// The journal's record framing: two marker bytes "KJ", the record's kind
// ('H' the head, 'R' the run, 'F' a file, 'M' a clone's recipe, 'O' a
// block's outcome), its payload's length as a little-endian 32-bit word,
// the payload, and the CRC-32 of all that came before in the record.
// Numbers are little-endian; texts and images are a 32-bit length and
// their bytes.
#include "core/journal/journal_format.h"

#include <cstring>

namespace {

// Turns the journal's structures into framed, checksummed bytes and reads them back, working on
// memory alone. The encoders append to the caller's vector, and a record's length and checksum go
// in once its payload is known. On the way back journal_record_at checks a frame and hands out a
// view into the caller's buffer, and read_journal_record takes that view into the entry if its
// kind fits what was read before: head, run, then files, recipes and outcomes. An entry with a
// head is first cut at the end of its last whole block, so the order of records and the block ends
// both decide what is read.
constexpr size_t frame_size = journal_frame_head + 4;
constexpr size_t payload_limit = 2 * journal_image_limit + journal_path_limit + 64;
constexpr size_t command_limit = 1 << 16;  // arguments and their bytes in a run record
// The version, the state and stop bytes and seven 32-bit counters: 32 bytes, so an encoded head is
// 7 + 32 + 4 = 43 bytes. It must change together with encode_journal_head and read_head, as the
// head is rewritten in place and the records after it cannot move.
constexpr size_t head_payload = 2 + 2 + 4 * 7;

// A file record's flags.
constexpr uint8_t existed_flag = 1, exists_flag = 2, after_by_recipe = 4, after_by_sums = 8, identity_flag = 16;

void put_u8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t bytes[4];
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(v >> (8 * k));
  out.insert(out.end(), bytes, bytes + 4);
}

void put_u64(std::vector<uint8_t>& out, uint64_t v) {
  uint8_t bytes[8];
  for (int k = 0; k < 8; ++k) bytes[k] = static_cast<uint8_t>(v >> (8 * k));
  out.insert(out.end(), bytes, bytes + 8);
}

void put_bytes(std::vector<uint8_t>& out, const void* data, size_t n) {
  put_u32(out, static_cast<uint32_t>(n));
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + n);
}

void put_identity(std::vector<uint8_t>& out, const journal_identity& id) {
  put_u64(out, id.volume);
  put_u64(out, id.index);
}

// Starts a record of kind in out; end_record fills in its length and
// appends its checksum.
size_t begin_record(std::vector<uint8_t>& out, char kind) {
  // Kept as an offset and not as a pointer, because out may move its bytes as the payload grows.
  size_t start = out.size();
  out.insert(out.end(), {'K', 'J', static_cast<uint8_t>(kind), 0, 0, 0, 0});
  return start;
}

void end_record(std::vector<uint8_t>& out, size_t start) {
  uint32_t length = static_cast<uint32_t>(out.size() - start - journal_frame_head);
  // The length counts the payload alone and must be in place before the checksum is taken, since
  // the checksum covers the frame head too.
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
    // A failure sticks: once ok is false each later read fails too, gives 0 and leaves p where it
    // was. Callers can so read a row of fields and test ok once, before they use the values.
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
    // The low word is read in a statement of its own, because the two operands of | may be
    // evaluated in either order and the reads would then swap.
    uint64_t low = u32();
    return low | static_cast<uint64_t>(u32()) << 32;
  }
  bool bytes(std::string& out, size_t limit) {
    uint32_t n = u32();
    const uint8_t* at = p;
    // If the length itself could not be read, n is 0 but take still fails, as ok is already false.
    // A length over the limit also clears ok, so nothing after it is read from a wrong place.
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
  journal_identity identity() {
    journal_identity id;
    id.known = true;
    id.volume = u64();
    id.index = u64();
    return id;
  }
};

// Rounds up, so a short last sector counts: 0 bytes give 0 sectors, 512 give 1, 518 give 2.
size_t sector_count(size_t n) { return (n + journal_sector_size - 1) / journal_sector_size; }

uint32_t sector_sum(const uint8_t* data, size_t n, size_t k) {
  // k must be below sector_count(n), or n - at would wrap. The last sector may be short: of 518
  // bytes, sector 1 starts at 512 and is 6 bytes long.
  size_t at = k * journal_sector_size;
  size_t length = n - at < journal_sector_size ? n - at : journal_sector_size;
  return journal_checksum(data + at, length);
}

bool read_head(payload_reader& in, journal_entry& entry) {
  uint32_t version = in.u8();
  version |= static_cast<uint32_t>(in.u8()) << 8;
  uint8_t state = in.u8(), stop = in.u8();
  journal_head& h = entry.head;
  h.process = in.u32();
  h.recorded = in.u32();
  h.written = in.u32();
  h.unrecorded = in.u32();
  h.planned = in.u32();
  h.reached = in.u32();
  h.menu_items = in.u32();
  if (!in.ok) return false;
  // Tested before the ranges and the leftover bytes, so that a newer head with other states or
  // more fields is reported as newer and not as damaged. The result is true because the record
  // itself is good.
  if (version > journal_format_version) {
    entry.check = journal_entry_check::newer;
    entry.problem = "written by a newer Korvalen";
    return true;
  }
  // The ranges are checked before the casts below, so the enums hold only values they name.
  // Version 1 is refused because entries of that format have no head.
  if (state > 2 || stop > 3 || in.left != 0 || version < 2) return false;
  h.state = static_cast<journal_state>(state);
  h.stop = static_cast<journal_stop>(stop);
  entry.has_head = true;
  return true;
}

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
  // An empty command is refused because a command that is not empty is the mark, in
  // read_journal_record and read_entry_bytes, that the run record has been read.
  if (!in.ok || count == 0 || count > command_limit) return false;
  size_t total = 0;
  for (uint32_t k = 0; k < count && in.ok; ++k) {
    std::string arg;
    // The limit holds for each argument and for their sum: two arguments of 40000 bytes pass one
    // by one, but their total of 80000 is over 65536 and the record is refused.
    if (!in.bytes(arg, command_limit) || (total += arg.size()) > command_limit) return false;
    entry.run.command.push_back(std::move(arg));
  }
  // A run record of the first format stands first; one of this format
  // follows its head.
  bool version_fits = version == 1 ? !entry.has_head : version == journal_format_version && entry.has_head;
  return in.ok && in.left == 0 && version_fits && entry.run.directory.find('\0') == std::string::npos;
}

bool known_origin(uint8_t v) {
  // These are the values of journal_origin. An origin added there must be added here as well, or
  // the records that carry it will be refused as they are read back.
  for (char c : {'d', '2', '3', '4', '6', '8', 'u', 'c', 's', 'U'})
    if (v == static_cast<uint8_t>(c)) return true;
  return false;
}

bool read_recipe(payload_reader& in, journal_recipe& recipe) {
  // Read straight over the last recipe, so the clone records that follow use this one. Mask and
  // source must be of one size, as read_file walks both with the same index.
  in.image(recipe.mask);
  in.image(recipe.source);
  return in.ok && in.left == 0 && !recipe.mask.empty() && recipe.mask.size() == recipe.source.size();
}

// A file record's payload; false when it does not check out: an unknown
// origin or way of writing, an empty path or one with a zero byte, an image
// where the file does not exist, a mode file put back in place whose size
// changed, bytes after left to a recipe that is not there or not of its size.
bool read_file(payload_reader& in, bool first_format, const journal_recipe& recipe, journal_file_record& file) {
  uint8_t origin = in.u8(), how = in.u8(), flags = in.u8();
  in.bytes(file.path, journal_path_limit);
  if (flags & identity_flag) file.identity = in.identity();
  in.image(file.before);
  if (flags & after_by_sums) {
    file.after_size = in.u32();
    // Checked before the loop, which bounds it at 2048 sums for the largest image of 1 MiB.
    if (file.after_size > journal_image_limit) return false;
    for (size_t k = 0; k < sector_count(file.after_size) && in.ok; ++k) file.after_sums.push_back(in.u32());
    file.after_by_checksum = true;
  } else {
    in.image(file.after);
    file.after_size = file.after.size();
  }
  // The first format knows only the three lowest flags (1 + 2 + 4 = 7); sums and identity came
  // with the head, which makes 31. The fields above were read by flags not yet checked, but a
  // refused record is dropped whole.
  uint8_t known_flags = first_format ? 7 : 31;
  if (!in.ok || in.left != 0 || !known_origin(origin) || (flags & ~known_flags) != 0) return false;
  if ((flags & after_by_recipe) && (flags & after_by_sums)) return false;
  if (flags & after_by_recipe) {
    // The encoder leaves after empty here, and the recipe must be as long as before, since the
    // loop below indexes mask and source by the file's own size.
    if ((flags & 3) != 3 || !file.after.empty() || recipe.mask.size() != file.before.size() ||
        how != static_cast<uint8_t>(journal_put_back::in_place))
      return false;
    // Rebuilds the bytes after: where the mask is 1 the source's byte is taken, elsewhere the old
    // one stays. Before 10 20 30 with mask 0 1 0 and source 7 8 9 gives 10 8 30.
    file.after = file.before;
    for (size_t k = 0; k < file.after.size(); ++k)
      if (recipe.mask[k] == 1) file.after[k] = recipe.source[k];
    file.after_size = file.after.size();
  }
  if (how != static_cast<uint8_t>(journal_put_back::in_place) &&
      how != static_cast<uint8_t>(journal_put_back::replaced))
    return false;
  file.origin = static_cast<journal_origin>(origin);
  file.how = static_cast<journal_put_back>(how);
  file.existed_before = flags & existed_flag;
  file.exists_after = flags & exists_flag;
  if (file.path.empty() || file.path.find('\0') != std::string::npos) return false;
  if ((!file.existed_before && !file.before.empty()) || (!file.exists_after && file.after_size != 0)) return false;
  if (!file.existed_before && !file.exists_after) return false;
  if (file.how == journal_put_back::in_place)
    return file.existed_before && file.exists_after && file.before.size() == file.after_size;
  return true;
}

bool read_outcome(payload_reader& in, journal_entry& entry, bool keep_files) {
  uint32_t first = in.u32(), count = in.u32();
  // Each outcome takes at least one byte, so a count above what is left is refused before the
  // loop. The range is tested by subtraction because first + count could overflow: with 5 files
  // and first 3, a count of 2 passes and 3 does not.
  if (!in.ok || count > in.left || first > entry.file_count || count > entry.file_count - first) return false;
  std::vector<journal_written> written;
  std::vector<journal_identity> identities;
  for (uint32_t k = 0; k < count && in.ok; ++k) {
    uint8_t v = in.u8();
    // Only the two status bits and the identity flag (16) may be set: 17 is a written file
    // followed by its identity.
    if (v & ~uint8_t{0x13}) return false;
    written.push_back((v & 3) == 1   ? journal_written::written
                      : (v & 3) == 2 ? journal_written::not_written
                                     : journal_written::unknown);
    identities.push_back(v & identity_flag ? in.identity() : journal_identity{});
  }
  if (!in.ok || in.left != 0) return false;
  // The outcomes were gathered aside, so a refused record leaves the entry as it was. Indexing
  // files by first + k needs keep_files to have been true for all file records of the entry, as
  // file_count grows either way.
  if (keep_files) {
    for (uint32_t k = 0; k < count; ++k) {
      journal_file_record& f = entry.files[first + k];
      f.written = written[k];
      if (identities[k].known) f.identity = identities[k];
    }
  }
  entry.outcome_first = first;
  entry.outcome_written = std::move(written);
  entry.outcome_identities = std::move(identities);
  return true;
}

}  // namespace

bool holds_after(const journal_file_record& r, const uint8_t* data, size_t n) {
  // The size goes first: it keeps the comparison inside after, and the sector sums inside data.
  if (n != r.after_size) return false;
  if (!r.after_by_checksum) return std::memcmp(r.after.data(), data, n) == 0;
  for (size_t k = 0; k < r.after_sums.size(); ++k)
    if (sector_sum(data, n, k) != r.after_sums[k]) return false;
  return true;
}

bool sector_holds_after(const journal_file_record& r, size_t k, const uint8_t* data, size_t n) {
  if (n != r.after_size || k >= sector_count(n)) return false;
  size_t at = k * journal_sector_size;
  size_t length = n - at < journal_sector_size ? n - at : journal_sector_size;
  if (!r.after_by_checksum) return std::memcmp(r.after.data() + at, data + at, length) == 0;
  return sector_sum(data, n, k) == r.after_sums[k];
}

void encode_journal_head(const journal_head& h, std::vector<uint8_t>& out) {
  size_t start = begin_record(out, 'H');
  put_u8(out, static_cast<uint8_t>(journal_format_version & 0xFF));
  put_u8(out, static_cast<uint8_t>(journal_format_version >> 8));
  put_u8(out, static_cast<uint8_t>(h.state));
  put_u8(out, static_cast<uint8_t>(h.stop));
  for (uint32_t v : {h.process, h.recorded, h.written, h.unrecorded, h.planned, h.reached, h.menu_items})
    put_u32(out, v);
  end_record(out, start);
}

size_t journal_head_size() { return frame_size + head_payload; }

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

// A clone's record is made once a target, in one piece: its size is known
// before, so its bytes are laid down where they go.
void encode_journal_clone(journal_origin origin, const char* path, const uint8_t* before, size_t n,
                          const journal_identity& identity, std::vector<uint8_t>& out) {
  size_t path_size = std::strlen(path);
  // Origin, way and flags, the path with its length, the identity if known, before with its
  // length, and a zero length for after. A path of 10 bytes, a known identity and 518 bytes give 3
  // + 4 + 10 + 16 + 4 + 518 + 4 = 559, a record of 570 bytes. A field added below must be counted
  // here, since p is not checked against the end.
  size_t length = 3 + 4 + path_size + (identity.known ? 16 : 0) + 4 + n + 4;
  size_t start = out.size();
  out.resize(start + journal_frame_head + length + 4);
  // Taken only after the resize, which may move the buffer; out does not grow again while p is in
  // use.
  uint8_t* p = out.data() + start;
  auto word = [&p](uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) *p++ = static_cast<uint8_t>(v >> (8 * k));
  };
  *p++ = 'K';
  *p++ = 'J';
  *p++ = 'F';
  word(length, 4);
  *p++ = static_cast<uint8_t>(origin);
  *p++ = static_cast<uint8_t>(journal_put_back::in_place);
  *p++ = static_cast<uint8_t>(existed_flag | exists_flag | after_by_recipe | (identity.known ? identity_flag : 0));
  word(path_size, 4);
  std::memcpy(p, path, path_size);
  p += path_size;
  if (identity.known) {
    word(identity.volume, 8);
    word(identity.index, 8);
  }
  word(n, 4);
  std::memcpy(p, before, n);
  p += n;
  // The empty after: read_file fills it from before and the last recipe, so a matching recipe
  // record must stand ahead of this one in the entry.
  word(0, 4);
  word(journal_checksum(out.data() + start, journal_frame_head + length), 4);
}

void encode_journal_file(journal_origin origin, journal_put_back how, const char* path, const uint8_t* before,
                         size_t before_size, const uint8_t* after, size_t after_size, const journal_identity& identity,
                         std::vector<uint8_t>& out) {
  size_t start = begin_record(out, 'F');
  put_u8(out, static_cast<uint8_t>(origin));
  put_u8(out, static_cast<uint8_t>(how));
  // Whether the file exists is told by the pointer and not by the size, so an existing empty file
  // needs a pointer that is not null.
  put_u8(out, static_cast<uint8_t>((before ? existed_flag : 0) | (after ? exists_flag : 0) | after_by_sums |
                                   (identity.known ? identity_flag : 0)));
  put_bytes(out, path, std::strlen(path));
  if (identity.known) put_identity(out, identity);
  put_bytes(out, before, before ? before_size : 0);
  // A size given with a null image is ignored, because a record that has bytes after for a file
  // that does not exist is refused on reading.
  size_t n = after ? after_size : 0;
  put_u32(out, static_cast<uint32_t>(n));
  for (size_t k = 0; k < sector_count(n); ++k) put_u32(out, sector_sum(after, n, k));
  end_record(out, start);
}

void encode_journal_outcome(uint32_t first, const std::vector<journal_written>& written,
                            const std::vector<journal_identity>& identities, std::vector<uint8_t>& out) {
  size_t start = begin_record(out, 'O');
  put_u32(out, first);
  put_u32(out, static_cast<uint32_t>(written.size()));
  for (size_t k = 0; k < written.size(); ++k) {
    // identities may be shorter than written; the files beyond its end get no flag, and on reading
    // they keep the identity of their own record.
    bool id = k < identities.size() && identities[k].known;
    put_u8(out, static_cast<uint8_t>(static_cast<uint8_t>(written[k]) | (id ? identity_flag : 0)));
    if (id) put_identity(out, identities[k]);
  }
  end_record(out, start);
}

size_t journal_record_size(const uint8_t* head) {
  if (head[0] != 'K' || head[1] != 'J') return 0;
  uint32_t length = get_u32_at(head + 3);
  // A length beyond what a payload may hold is taken as no record. As a real record is at least 11
  // bytes long, 0 cannot be mistaken for a size.
  if (length > payload_limit) return 0;
  return frame_size + length;
}

bool journal_record_at(const uint8_t* data, size_t n, size_t at, journal_record_view& view) {
  // at is compared with n first, so that n - at cannot wrap; then there are enough bytes for the
  // frame head and a checksum.
  if (at > n || n - at < frame_size) return false;
  size_t size = journal_record_size(data + at);
  if (size == 0 || size > n - at) return false;
  size_t end = at + size - 4;
  if (journal_checksum(data + at, end - at) != get_u32_at(data + end)) return false;
  // The view points into data and copies nothing, so it is good only while those bytes stay. The
  // kind is not judged here but in read_journal_record.
  view = {static_cast<char>(data[at + 2]), data + at + journal_frame_head, size - frame_size, size};
  return true;
}

bool journal_torn_at(const uint8_t* data, size_t n, size_t at) {
  journal_record_view view;
  // A good record anywhere later means the bad bytes lie in the middle, which is damage and not a
  // write cut short.
  for (size_t p = at + 1; p + 1 < n; ++p)
    if (data[p] == 'K' && data[p + 1] == 'J' && journal_record_at(data, n, p, view)) return false;
  size_t left = n - at;
  // A record is cut short if its frame is, or if its length runs past the end: with 100 bytes
  // left, a length of 95 is more than 89 and torn, while one of 80 is all there with a bad
  // checksum and so damaged.
  if (left >= 2 && data[at] == 'K' && data[at + 1] == 'J')
    return left < frame_size || get_u32_at(data + at + 3) > left - frame_size;
  for (size_t p = at; p < n; ++p)
    if (data[p] != 0 && !(p == at && left < 2 && data[p] == 'K')) return false;
  return true;
}

journal_record_result read_journal_record(const journal_record_view& view, journal_entry& entry, journal_recipe& recipe,
                                          bool keep_files) {
  payload_reader in{view.payload, view.length};
  bool have_run = !entry.run.command.empty();
  bool ok;
  if (view.kind == 'H' && !entry.has_head && !have_run) {
    ok = read_head(in, entry);
  } else if (view.kind == 'R' && !have_run) {
    ok = read_run(in, entry);
  } else if (view.kind == 'F' && have_run) {
    journal_file_record file;
    // An entry without a head is of the first format, which decides the flags a file record may
    // have.
    ok = read_file(in, !entry.has_head, recipe, file);
    if (ok) {
      ++entry.file_count;
      if (keep_files)
        entry.files.push_back(std::move(file));
      else
        entry.last_file = std::move(file);
    }
  } else if (view.kind == 'M' && have_run) {
    ok = read_recipe(in, recipe);
  } else if (view.kind == 'O' && have_run && entry.has_head) {
    ok = read_outcome(in, entry, keep_files);
  } else if (view.kind == 'E' && entry.has_head) {
    // Only the size is checked here; journal_block_step has the task of matching the end's values
    // against the records before it.
    ok = view.length == 16;
  } else {
    ok = false;
  }
  if (ok && entry.check == journal_entry_check::newer) return journal_record_result::newer;
  return ok ? journal_record_result::ok : journal_record_result::bad;
}

bool journal_record_is_sound(const journal_file_record& r) {
  constexpr size_t mode = 518, template_image = 618;
  if (r.how == journal_put_back::in_place) return r.before.size() == mode && r.after_size == mode;
  // A template: one side is a whole template, the other a template, none,
  // or what the save replaced (a legacy template, or a file of any size
  // that stood under its name).
  bool before_template = r.existed_before && r.before.size() == template_image;
  bool after_template = r.exists_after && r.after_size == template_image;
  return before_template || after_template;
}

namespace {

void journal_block_add(journal_block_check& block, const journal_record_view& record) {
  ++block.count;
  // Takes in the record's stored checksum, the 4 bytes right after its payload. Carried on from 0
  // this gives the same sum as one pass over all the checksums laid end to end, which is how
  // encode_journal_block_end makes it.
  block.sum = journal_checksum_more(block.sum, record.payload + record.length, 4);
}

bool journal_block_ends(const journal_block_check& block, const journal_record_view& end) {
  if (end.kind != 'E' || end.length != 16) return false;
  payload_reader in{end.payload, end.length};
  uint64_t start = in.u64();
  uint32_t count = in.u32(), sum = in.u32();
  // The start is compared too, so a good end record that belongs to another place in the entry
  // does not close this block.
  return start == block.start && count == block.count && sum == block.sum;
}

}  // namespace

bool journal_block_step(journal_block_check& block, const journal_record_view& record, uint64_t at) {
  if (!journal_block_ends(block, record)) {
    // An end record that does not match is counted like any other record, and the block stays
    // open.
    journal_block_add(block, record);
    return false;
  }
  block = {at + record.size, 0, 0};
  return true;
}

void encode_journal_block_end(uint64_t start, const uint8_t* records, size_t n, std::vector<uint8_t>& out) {
  // The records were made here: their checksums are taken as they stand.
  journal_block_check block;
  std::vector<uint8_t> sums;
  // Stops at the first bytes that frame no whole record. size is set within the condition, after
  // the test that a frame fits, and at stays at or below n, so n - at does not wrap.
  for (size_t at = 0, size; n - at >= frame_size && (size = journal_record_size(records + at)) != 0 && size <= n - at;
       at += size) {
    sums.insert(sums.end(), records + at + size - 4, records + at + size);
    ++block.count;
  }
  block.sum = journal_checksum(sums.data(), sums.size());
  size_t begin = begin_record(out, 'E');
  put_u64(out, start);
  put_u32(out, block.count);
  put_u32(out, block.sum);
  end_record(out, begin);
}

bool journal_whole_block_after(const uint8_t* tail, size_t n, uint64_t base, uint64_t bad_at) {
  journal_record_view view;
  for (size_t p = 1; p + journal_frame_head < n; ++p) {
    if (tail[p] != 'K' || tail[p + 1] != 'J' || tail[p + 2] != 'E' || !journal_record_at(tail, n, p, view)) continue;
    payload_reader in{view.payload, view.length};
    uint64_t start = in.u64();
    // start is an offset in the entry and p one in tail. The block must begin past the bad bytes
    // and before its own end record; with bad_at not below base, start - base below cannot wrap.
    // With base 1000, a start of 1100 is tail[100].
    if (start <= bad_at || start >= base + p) continue;
    journal_block_check later{start, 0, 0};
    size_t q = static_cast<size_t>(start - base);
    journal_record_view r;
    while (q < p && journal_record_at(tail, n, q, r)) {
      journal_block_add(later, r);
      q += r.size;
    }
    // The walk must land exactly on the end record; if it stopped at a bad record or stepped over
    // p, this is no whole block.
    if (q == p && journal_block_ends(later, view)) return true;
  }
  return false;
}

size_t journal_whole_blocks_end(const uint8_t* data, size_t n, bool& damaged) {
  damaged = false;
  journal_record_view view;
  if (!journal_record_at(data, n, 0, view) || view.kind != 'H') return 0;
  // The head belongs to no block, so the first one starts right behind it and rewriting the head
  // leaves the block sums valid.
  size_t at = view.size, whole = at;
  journal_block_check block{at, 0, 0};
  while (journal_record_at(data, n, at, view)) {
    // After a step that ends a block, block.start is the offset just past its end record. Good
    // records after the last such end move at but not whole, and so are left out.
    if (journal_block_step(block, view, at)) whole = block.start;
    at += view.size;
  }
  if (at < n) damaged = journal_whole_block_after(data, n, 0, at);
  return whole;
}

namespace {

journal_entry read_entry_bytes(const uint8_t* data, size_t n, bool heads_only) {
  journal_entry entry;
  journal_recipe recipe;
  size_t at = 0;
  // An entry of this format is read up to the end of its last whole block.
  bool damaged = false;
  journal_record_view first;
  // With heads_only the blocks are not looked at, since reading stops at the run record. An entry
  // that does not start with a head goes straight to the loop, where journal_torn_at tells a tear
  // from damage.
  if (!heads_only && journal_record_at(data, n, 0, first) && first.kind == 'H') {
    n = journal_whole_blocks_end(data, n, damaged);
    if (damaged) {
      entry.check = journal_entry_check::damaged;
      entry.problem = "a record does not check out";
      return entry;
    }
  }
  while (at < n) {
    journal_record_view view;
    if (!journal_record_at(data, n, at, view)) {
      if (!journal_torn_at(data, n, at)) {
        entry.check = journal_entry_check::damaged;
        entry.problem = "a record does not check out";
      }
      break;
    }
    at += view.size;
    journal_record_result r = read_journal_record(view, entry, recipe, true);
    // Returns before the checks below, which would otherwise report an entry with no run read as
    // damaged.
    if (r == journal_record_result::newer) return entry;
    if (r == journal_record_result::bad) {
      entry.check = journal_entry_check::damaged;
      entry.problem = entry.run.command.empty() ? "it does not begin with its run" : "a record does not check out";
      return entry;
    }
    if (heads_only && !entry.run.command.empty()) return entry;
  }
  // This also catches an entry whose first block was not finished: it was cut down to its head, so
  // the loop ended without a run.
  if (entry.run.command.empty() && entry.check == journal_entry_check::whole) {
    entry.check = journal_entry_check::damaged;
    entry.problem = "it holds no run";
  }
  // Looks only at entries still whole, so the first problem found is the one kept.
  for (const journal_file_record& f : entry.files)
    if (!journal_record_is_sound(f) && entry.check == journal_entry_check::whole) {
      entry.check = journal_entry_check::damaged;
      entry.problem = "a record names a write that Korvalen does not make";
    }
  return entry;
}

}  // namespace

journal_entry read_journal_entry(const uint8_t* data, size_t n, bool heads_only) {
  journal_entry entry = read_entry_bytes(data, n, heads_only);
  // Nothing of a damaged entry is ever written back.
  if (entry.check == journal_entry_check::damaged) entry.files.clear();
  return entry;
}
