#include "cli/help_screen.h"
// STUB
std::string short_program_name(const char* a) { return a; }
void print_help_text(const char*) {}
void show_help_screen(const char*) {}
