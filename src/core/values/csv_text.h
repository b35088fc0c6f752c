// Tables as RFC 4180 text: cells separated by commas, records by line
// ends, a cell that holds the separator, a double quote or a line end
// written in double quotes with its quotes doubled. Read back, a table may
// be separated as spreadsheets save it: by commas, semicolons or tabs,
// records by CR LF, LF or CR alone.
#pragma once

#include <string>
#include <vector>

using csv_record = std::vector<std::string>;

// The cell as it stands in a record: quoted where it must be.
std::string csv_cell(const std::string& text);

// The record's cells, then CRLF.
std::string csv_line(const csv_record& record);

// The separator of a table: the first comma, semicolon or tab outside
// quotes on its first line; a comma where there is none.
char csv_separator(const std::string& text);

// The records of text, cells split at separator (a UTF-8 byte order mark
// at its start is skipped; a last record without its line end is taken);
// false, with why and the record's number from 1, when a quote is out of
// place or not closed.
bool read_csv(const std::string& text, char separator, std::vector<csv_record>& records, std::string& why);
