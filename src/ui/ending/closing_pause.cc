#include "ui/ending/closing_pause.h"

bool pauses_before_console_closes(unsigned long programs_on_console, bool started_by_windows_program,
                                  bool input_is_console, bool output_is_console) {
  return programs_on_console == 1 && started_by_windows_program && input_is_console && output_is_console;
}
