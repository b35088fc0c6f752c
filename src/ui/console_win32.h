// What the two Windows back ends share: the plain stream's last line, ended
// before the full screen opens.
#pragma once

// On a console, ends the plain stream's last line when text stands on it.
void end_plain_line_on_console();
