// What the two POSIX back ends share: the locale's character set and the
// plain stream's last line.
#pragma once

// True when the locale's character set (LC_CTYPE from the environment,
// taken once) is UTF-8.
bool locale_is_utf8();

// On a terminal, ends the plain stream's last line when text stands on it,
// so that the cursor is in the first column: before the full screen opens
// (the terminal gives the cursor back in the first column of that row) and
// before the shell's prompt follows the run's last message.
void end_plain_line_on_terminal();
