// The mode file and template file formats and the operations that move them
// between disk and the program state. Each returns whether it succeeded; the
// bell and the messages are the callers'. A mode file is 518 bytes; a
// template is the 518-byte clone mask and 50 little-endian flag words (618
// bytes); a legacy template has 25 words (568 bytes) and is upgraded in place.
#pragma once

#include <cstdint>

// Flag word w of a template's bytes (the little-endian word after the mask).
int16_t template_flag(const uint8_t* image, int w);

// Reads mask and flags from name; false (state unchanged) when it does not
// open for update.
bool load_template(const char* name);

// Reads a 568-byte template into the program state as its upgrade leaves
// it (flags 25 to 49 zero), in memory only; false, state unchanged, when it
// does not open for update.
bool read_legacy_template(const char* name);

// Upgrades a 568-byte template in place to 618 bytes and leaves it in the
// program state; false, with the state and the file as they were, when it
// cannot be opened or rewritten.
bool upgrade_legacy_template(const char* name);
// The same on disk only: the template in memory, which the upgrade passes
// through, is given back as it was.
bool upgrade_legacy_template_on_disk(const char* name);

// Writes template_name (618 bytes); false when it is refused.
bool save_template();

// Zeroes mask and flags, then saves them as save_template does.
bool create_empty_template();

// Reads source_image from name; false (image unchanged) when it does not open.
bool load_source_mode(const char* name);

// Writes source_image back into the existing source_name when it is still a
// 518-byte file; false when it is refused.
bool save_source_mode();
