// What the two Windows back ends share: the keys of the console's input
// events.
#pragma once

#include <windows.h>

#include "ui/console/console_backend.h"

// The next key from the console's input; events that are not keys go to
// on_other (nullptr: dropped). Blocks when wait is true; else key_none when
// no key is waiting. key_input_ended when the input cannot be read.
int next_console_key(HANDLE input, bool wait, void (*on_other)(const INPUT_RECORD&));
