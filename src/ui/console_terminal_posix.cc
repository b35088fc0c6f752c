// STUB until the terminal back end lands.
#include "ui/console_model.h"
console_backend* open_terminal_backend() { return nullptr; }
