// The one program-wide record: names, target list, how the run goes on (the
// menu or the batch run, the modifiers of the command line), the source
// mode image, the clone mask and the window flags. Zeroed at start; every
// operation of the program reads and writes it directly.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int mode_size = 518;         // a mode file, byte for byte
constexpr int mode_title_offset = 23;  // the title: 30 bytes of text
constexpr int mode_title_length = 30;
constexpr int template_size = 618;         // clone mask + 50 flag words
constexpr int legacy_template_size = 568;  // clone mask + 25 flag words
constexpr int flag_count = 50;
constexpr int legacy_flag_count = 25;
constexpr int name_slot = 35;  // 34 characters and the string end
constexpr int max_targets = 50;

// Whether a byte of a mode title shows as itself on the screens and in the
// commands' lines (32 to 127); any other shows as a blank, and ends the
// title where the editor shows it.
constexpr bool title_byte_shows(uint8_t b) { return b >= 32 && b <= 127; }

// The 30 title bytes at from as they show, each that does not as a blank.
inline void shown_title_bytes(const uint8_t* from, char* to) {
  for (int k = 0; k < mode_title_length; ++k) to[k] = title_byte_shows(from[k]) ? static_cast<char>(from[k]) : ' ';
}

struct program_state {
  char template_name[name_slot];
  char source_name[name_slot];
  char targets[max_targets][name_slot];
  int16_t target_count;
  int16_t menu_enabled;
  bool dry_run;                      // --dry-run: nothing written, created or upgraded
  bool no_undo;                      // --no-undo: no journal entry
  bool as_json;                      // --json: the command's output as one JSON document
  bool as_csv;                       // --csv: --show's output as a table
  bool menu_asked_for_new_template;  // "y" at a batch run's create prompt turned the menu on
  uint8_t source_image[mode_size];
  uint8_t clone_mask[mode_size];
  int16_t window_flags[flag_count];
};

inline program_state program;

// Zeroes the whole record, as at program start.
inline void reset_program_state() { std::memset(&program, 0, sizeof program); }
