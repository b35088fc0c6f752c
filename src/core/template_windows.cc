#include "core/template_windows.h"
// STUB
const char* window_name(int) { return ""; }
window_bytes window_byte_set(int) { return {nullptr, 0}; }
void apply_window_to_mask(int16_t) {}
