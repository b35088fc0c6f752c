// What a file is by its size, the one rule every reader of mode files and
// templates goes by: 518 bytes a mode file, 618 a template, 568 a legacy
// template (25 flag words where a template has 50), any other size none of
// them; and the upgrade that makes a legacy template's image a template's.
#pragma once

#include <cstdint>
#include <string>

enum class file_kind { none, mode, template_file, legacy_template };

file_kind kind_of_size(uint64_t size);

// "mode", "template" or "legacy template"; "" for none.
const char* kind_name(file_kind kind);

// A template or a legacy template.
bool is_template_kind(file_kind kind);

// The flag words a template of this kind holds (50, legacy 25); 0 for a
// mode file or none.
int flag_words_of(file_kind kind);

// Why a file of this size is none of them: "5 bytes, neither a mode file
// (518) nor a template (618, legacy 568)".
std::string not_a_kind_reason(uint64_t size);

// A legacy template's image (its 568 bytes at the start of a 618-byte
// image) made a template's: windows 25 to 49 gain their flags, NOCLONE.
void upgrade_legacy_image(uint8_t* image);
