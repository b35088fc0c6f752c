// The console model's own control for tests: the model put back to its
// start.
#pragma once

// Blank screen in attribute 7, normal attribute 7, video mode 3, the whole
// screen as the window, cursor at 1,1, no key held back.
void reset_console_model();
