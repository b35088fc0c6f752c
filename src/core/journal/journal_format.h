// The undo journal's entries as bytes. An entry is one run of the program
// that wrote files: a head (what became of the run, rewritten in place as
// the run goes on), a run record (its time, directory, command line and the
// run it undoes), one record per file to be written (its path, which file
// it is, how it is written, its bytes before, and its bytes after, given
// whole, by the clone's recipe before it, or by a checksum of each 512-byte
// sector), and after each block the record of which of its files were
// written. Every record is framed with its length and ends with a
// checksum, so a record torn by a run killed while writing it is
// recognised; nothing here touches a disk. Entries of the first format
// (no head, images after whole) still read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t journal_format_version = 2;

// The largest file image and path a record may hold; larger ones are not
// kept and do not read back.
constexpr size_t journal_image_limit = 1 << 20;
constexpr size_t journal_path_limit = 4096;

// The bytes of a sector, the unit in which a disk keeps or loses a write
// cut short by a power cut.
constexpr size_t journal_sector_size = 512;

// How a file is written, and so how an undo puts it back: a mode file in
// place with one positioned write, a template replaced whole as its saves
// are.
enum class journal_put_back : uint8_t { in_place = 'm', replaced = 't' };

// What wrote a file: the batch run, a menu item (its digit), the upgrade of
// a legacy template at start-up, a template created at the prompt, a scripted
// edit, an undo.
enum class journal_origin : uint8_t {
  batch_clone = 'd',
  picker_upgrade = '2',
  menu_save_template = '3',
  menu_save_as = '4',
  menu_save_source = '6',
  menu_clone = '8',
  template_upgrade = 'u',
  template_created = 'c',
  set_values = 's',
  undo = 'U',
};

// Where a run stands, as its head says.
enum class journal_state : uint8_t {
  open = 0,     // running, or ended without a word (killed, a power cut)
  ended = 1,    // ended, every file it wrote recorded
  stopped = 2,  // stopped short: see journal_stop
};

// Why an entry stopped short.
enum class journal_stop : uint8_t {
  none = 0,
  journal_failed = 1,  // the journal could not be written or flushed (a full disk)
  size_bound = 2,      // the entry reached the journal's 64 MB
  signal = 3,          // an ending signal stopped the run
};

// The head of an entry, at its start, of a fixed size, rewritten in place.
struct journal_head {
  journal_state state = journal_state::open;
  journal_stop stop = journal_stop::none;
  uint32_t process = 0;     // the running program's process number
  uint32_t recorded = 0;    // files recorded (counting a file again each time it is written)
  uint32_t written = 0;     // of those, files written
  uint32_t unrecorded = 0;  // files written after the journal stopped: no undo for them
  uint32_t planned = 0;     // an undo: the files it set out to put back
  uint32_t reached = 0;     // an undo: the files it came to
  uint32_t menu_items = 0;  // bit k: menu item k wrote a file
};

struct journal_run {
  int64_t time = 0;     // seconds since 1970, UTC
  uint32_t undoes = 0;  // the number of the run this one undoes; 0 for none
  std::string directory;
  std::vector<std::string> command;  // the arguments, the program's name first
};

// Which file on disk a record's file is (device and inode, volume serial
// and file index): known is false where it was not told.
struct journal_identity {
  bool known = false;
  uint64_t volume = 0, index = 0;
};

// What became of a recorded file, as the record after its block says.
enum class journal_written : uint8_t { unknown = 0, written = 1, not_written = 2 };

struct journal_file_record {
  journal_origin origin = journal_origin::batch_clone;
  journal_put_back how = journal_put_back::in_place;
  std::string path;  // as the run opened it: relative to the run's directory or whole
  bool existed_before = true, exists_after = true;
  std::vector<uint8_t> before;  // empty where the file did not exist
  // The bytes after: whole in after, or (after_by_checksum) only their
  // length and the checksum of each sector.
  std::vector<uint8_t> after;
  bool after_by_checksum = false;
  size_t after_size = 0;
  std::vector<uint32_t> after_sums;
  journal_identity identity;  // the file, as the write left it
  journal_written written = journal_written::unknown;
};

// Whether n bytes are the record's bytes after, and whether one sector of
// them (bytes at k * journal_sector_size) is.
bool holds_after(const journal_file_record& r, const uint8_t* data, size_t n);
bool sector_holds_after(const journal_file_record& r, size_t k, const uint8_t* data, size_t n);

// The bytes of an entry's records, appended to out. A null image is a file
// that does not exist (before: the write creates it; after: the write
// removes it). encode_journal_file keeps the bytes after by their sectors'
// checksums; encode_journal_clone leaves them to the last recipe, applied
// to before.
void encode_journal_head(const journal_head& head, std::vector<uint8_t>& out);
void encode_journal_run(const journal_run& run, std::vector<uint8_t>& out);
void encode_journal_file(journal_origin origin, journal_put_back how, const char* path, const uint8_t* before,
                         size_t before_size, const uint8_t* after, size_t after_size, const journal_identity& identity,
                         std::vector<uint8_t>& out);
void encode_journal_recipe(const uint8_t* mask, const uint8_t* source, size_t n, std::vector<uint8_t>& out);
void encode_journal_clone(journal_origin origin, const char* path, const uint8_t* before, size_t n,
                          const journal_identity& identity, std::vector<uint8_t>& out);
// Which of count files recorded from file record first on were written;
// identities, where given, replace the records' (a template replaced by a
// new file).
void encode_journal_outcome(uint32_t first, const std::vector<journal_written>& written,
                            const std::vector<journal_identity>& identities, std::vector<uint8_t>& out);

// The size of an encoded head, and where in it the entry's run record
// begins.
size_t journal_head_size();

enum class journal_entry_check {
  whole,    // every record checks out (a torn last record is left out)
  damaged,  // a record that does not check out is followed by more, or makes no sense
  newer,    // written by a newer Korvalen
};

struct journal_entry {
  uint32_t number = 0;  // the run's number, from its file's name
  journal_entry_check check = journal_entry_check::whole;
  std::string problem;    // why an entry is not whole, in words
  bool has_head = false;  // entries of the first format have none
  journal_head head;
  journal_run run;
  std::vector<journal_file_record> files;
  // Read without keeping files: how many file records there were, and the
  // last file record and block outcome read.
  uint32_t file_count = 0;
  journal_file_record last_file;
  uint32_t outcome_first = 0;
  std::vector<journal_written> outcome_written;
  std::vector<journal_identity> outcome_identities;
};

// Reads an entry from its bytes (all of them, or with heads_only the head
// and the run record alone). Only a whole entry may be undone; a torn last
// record (its file was not written yet) is left out of a whole one.
journal_entry read_journal_entry(const uint8_t* data, size_t n, bool heads_only = false);

// One record in the bytes: its kind and payload, when a whole record with a
// good checksum starts at data[at]; size is the record's whole length.
struct journal_record_view {
  char kind;
  const uint8_t* payload;
  size_t length, size;
};
bool journal_record_at(const uint8_t* data, size_t n, size_t at, journal_record_view& view);
// The length of the record that starts with these frame_head bytes (at
// least journal_frame_head of them), or 0 when they begin no record.
constexpr size_t journal_frame_head = 7;
size_t journal_record_size(const uint8_t* head);
// Whether the bytes from at on, which begin no good record, are what a run
// killed while writing leaves (a record cut short, or zeros).
bool journal_torn_at(const uint8_t* data, size_t n, size_t at);

// A record's payload read into the entry being read, in order: false when
// it makes no sense there (the entry is then damaged). recipe holds the
// last clone recipe read.
struct journal_recipe {
  std::vector<uint8_t> mask, source;
};
enum class journal_record_result { ok, bad, newer };
journal_record_result read_journal_record(const journal_record_view& view, journal_entry& entry, journal_recipe& recipe,
                                          bool keep_files);

// Whether a file record is one that Korvalen itself writes: a mode file of
// 518 bytes in place, or a template of 618 bytes replaced (or made, or
// removed by an undo of its making).
bool journal_record_is_sound(const journal_file_record& r);

// The CRC-32 of n bytes (the checksum of each record), and the CRC-32 of
// bytes whose first part had sum, carried over n bytes more.
uint32_t journal_checksum(const uint8_t* data, size_t n);
uint32_t journal_checksum_more(uint32_t sum, const uint8_t* data, size_t n);

// A block's end: each write of records ends with a record that names where
// the block began, how many records it holds and the checksum of their
// checksums. A block is whole only when its end checks out; what follows
// the last whole block was never flushed (its files were not written yet)
// and is left out, whatever it holds.
struct journal_block_check {
  uint64_t start = 0;
  uint32_t count = 0, sum = 0;
};
// One record, standing at at, taken into the block: true when it ends the
// block whole (the next block then begins after it, at block.start).
bool journal_block_step(journal_block_check& block, const journal_record_view& record, uint64_t at);
// The end record of the n bytes of records at records, a block that begins
// at start in its entry.
void encode_journal_block_end(uint64_t start, const uint8_t* records, size_t n, std::vector<uint8_t>& out);

// Where the whole blocks of an entry of this format end, in its bytes:
// false in damaged when a record that does not check out is followed by a
// whole block.
size_t journal_whole_blocks_end(const uint8_t* data, size_t n, bool& damaged);
// Whether a whole block begins past bad_at within the n bytes at tail,
// which stand at offset base of their entry.
bool journal_whole_block_after(const uint8_t* tail, size_t n, uint64_t base, uint64_t bad_at);
