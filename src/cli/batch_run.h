// The batch run: every target entry in order, its heading and one line per
// file, each line shown as soon as its file is done. An ending signal ends
// the run between two files.
#pragma once

[[noreturn]] void run_batch();
