// The clone engine: for one target entry, writes the source bytes that the
// clone mask selects into every 518-byte mode file the entry matches, each
// run of selected offsets with one positioned write, and reports each file.
#pragma once

void clone_into_pattern(const char* entry);
