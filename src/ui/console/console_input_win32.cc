// Keys from a Windows console's input events: each key event decoded by
// decode_console_key_event, the keys of one event handed out one at a time.
// Every wait blocks in ReadConsoleInputW.
#include <windows.h>

#include "ui/console/console_key_event.h"
#include "ui/console/console_win32.h"

namespace {

console_keys held{{}, 0};
int next_held = 0;
char16_t high_half = 0;  // the first half of a surrogate pair, until the second

}  // namespace

int next_console_key(HANDLE input, bool wait, void (*on_other)(const INPUT_RECORD&)) {
  for (;;) {
    if (next_held < held.count) return held.keys[next_held++];
    if (!wait) {
      DWORD waiting = 0;
      if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return key_none;
    }
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) return key_input_ended;
    if (count == 0) continue;
    if (record.EventType != KEY_EVENT) {
      if (on_other) on_other(record);
      continue;
    }
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    held = decode_console_key_event(
        {k.wVirtualKeyCode, k.wVirtualScanCode, static_cast<uint16_t>(k.uChar.UnicodeChar), k.bKeyDown != 0},
        high_half);
    next_held = 0;
  }
}
