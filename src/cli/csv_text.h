// Tables as RFC 4180 text: cells separated by commas, records by line
// ends (CRLF or LF), a cell that holds a comma, a double quote or a line
// end written in double quotes with its quotes doubled.
#pragma once

#include <string>
#include <vector>

using csv_record = std::vector<std::string>;

// The cell as it stands in a record: quoted where it must be.
std::string csv_cell(const std::string& text);

// The record's cells, then CRLF.
std::string csv_line(const csv_record& record);

// The records of text (a UTF-8 byte order mark at its start is skipped; a
// last record without its line end is taken); false, with why and the
// record's number from 1, when a quote is out of place or not closed.
bool read_csv(const std::string& text, std::vector<csv_record>& records, std::string& why);
