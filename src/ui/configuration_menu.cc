#include "ui/configuration_menu.h"
// STUB
#include "core/program_exit.h"
void run_configuration_menu() { end_program(0); }
void draw_configuration_menu() {}
