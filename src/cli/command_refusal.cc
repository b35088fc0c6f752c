/*
 * Switches output to standard error before printing the refusal, then ends the program.
 */
#include "cli/command_refusal.h"

#include "ui/console.h"
#include "ui/plain_stream.h"
#include "ui/program_exit.h"

void refuse_command(const std::string& message) {
  present_console();
  send_plain_stream_to_standard_error();
  print_at_cursor("\n");
  // Passed by length, not as print_at_cursor's format, where a % would be interpreted.
  put_name(message.data(), message.size());
  print_at_cursor("\n");
  end_program(2);
}
