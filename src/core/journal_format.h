// The undo journal's entries as bytes. An entry is one run of the program
// that wrote files: a run record (its time, directory, command line and the
// run it undoes) and one record per file written (its path as bytes, how it
// is written, its bytes before and after; a clone's file may leave its
// bytes after to the clone's recipe before it, the clone mask and the source
// image, so that a target costs its old image alone). Every record is
// framed with its length and ends with a checksum, so a record torn by a
// run killed while writing it is recognised; nothing here touches a disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t journal_format_version = 1;

// The largest file image and path a record may hold; larger ones are not
// kept and do not read back.
constexpr size_t journal_image_limit = 1 << 20;
constexpr size_t journal_path_limit = 4096;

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

struct journal_run {
  int64_t time = 0;     // seconds since 1970, UTC
  uint32_t undoes = 0;  // the number of the run this one undoes; 0 for none
  std::string directory;
  std::vector<std::string> command;  // the arguments, the program's name first
};

struct journal_file_record {
  journal_origin origin = journal_origin::batch_clone;
  journal_put_back how = journal_put_back::in_place;
  std::string path;  // as the run opened it: relative to the run's directory or whole
  bool existed_before = true, exists_after = true;
  std::vector<uint8_t> before, after;  // empty where the file does not exist
};

// The bytes of a run record and of a file record, appended to out. A null
// image is a file that does not exist (before: the write creates it; after:
// the write removes it).
void encode_journal_run(const journal_run& run, std::vector<uint8_t>& out);
void encode_journal_file(journal_origin origin, journal_put_back how, const char* path,
                         const uint8_t* before, size_t before_size, const uint8_t* after,
                         size_t after_size, std::vector<uint8_t>& out);
// A clone's recipe (n bytes of mask and of source), and a mode file written
// in place whose bytes after are the last recipe's applied to before.
void encode_journal_recipe(const uint8_t* mask, const uint8_t* source, size_t n, std::vector<uint8_t>& out);
void encode_journal_clone(journal_origin origin, const char* path, const uint8_t* before, size_t n,
                          std::vector<uint8_t>& out);

enum class journal_entry_check {
  whole,    // every record checks out (a torn last record is left out)
  damaged,  // a record that does not check out is followed by more
  newer,    // written by a newer Korvalen
};

struct journal_entry {
  uint32_t number = 0;  // the run's number, from its file's name
  journal_entry_check check = journal_entry_check::whole;
  std::string problem;  // why an entry is not whole, in words
  journal_run run;
  std::vector<journal_file_record> files;
};

// Reads an entry from its bytes. Only a whole entry may be undone; a torn
// last record (its file was not written yet) is left out of a whole one.
journal_entry read_journal_entry(const uint8_t* data, size_t n);

// The CRC-32 of n bytes (the checksum of each record).
uint32_t journal_checksum(const uint8_t* data, size_t n);
