// The table of mode files' values that --show --csv writes and --set-from
// reads back. Written: a header record naming File, Title and every
// template window, then a record per mode file, each value as --show
// prints it, one glyph a byte in UTF-8. Read back: its separator is the
// header line's (a comma, a semicolon or a tab, as spreadsheets save a
// table; a semicolon table's digit fields may have decimal commas). The
// header names the columns: File (required), Title and columns without a
// name (ignored) and any template windows, in any order, by the names
// --set takes; each record sets, in its file, the windows whose cells are
// not empty. A cell that holds what the window shows in that file now,
// exactly, leaves it as it is, even where it is no value the editor's keys
// reach (a byte outside a switch's list), so that a table read back
// unchanged changes no byte. A cell holding a NUL, a UTF-16 table and a
// table without rows are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/values/csv_text.h"
#include "core/values/window_setting.h"

// File, Title and each window's name as --show prints it.
csv_record value_table_header();

// A mode file's record: its name, its title without the quotes --show puts
// around it, each window's value.
csv_record value_table_row(const std::string& file, const uint8_t* image);

// Each window's text as the table shows it for a file of size bytes: a mode
// file's values, a template's or legacy template's window states as --show
// gives them; none for a file of any other size.
std::vector<std::string> shown_window_texts(const uint8_t* bytes, size_t size);

// What the file a record names shows now (shown_window_texts of it), none
// when it cannot be read; asked at most once a record, and only when one
// of its cells is to be compared.
using shown_now_of = std::function<std::vector<std::string>(const std::string& file)>;

// Reads the table text into the files it sets. False, with refusal the
// sentence that names the table, its row and column, on the first thing it
// refuses; table is how the sentences name it ("the table t.csv").
bool read_value_table(const std::string& text, const std::string& table, const shown_now_of& shown_now,
                      std::vector<file_settings>& files, std::string& refusal);
