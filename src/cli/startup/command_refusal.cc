#include "cli/startup/command_refusal.h"

#include "ui/console/console.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/program_exit.h"

namespace {

bool plain_stream_was_on_standard_error = false;

}  // namespace

void begin_message_on_standard_error() {
  present_console();
  plain_stream_was_on_standard_error = plain_stream_on_standard_error(true);
}

void end_message_on_standard_error() {
  present_console();
  plain_stream_on_standard_error(plain_stream_was_on_standard_error);
}

void tell_on_standard_error(const std::string& message) {
  begin_message_on_standard_error();
  print_at_cursor("%s\n", message.c_str());
  end_message_on_standard_error();
}

void refuse_command(const std::string& message) {
  begin_message_on_standard_error();
  print_at_cursor("\n%s\n", message.c_str());
  end_program(2);
}
