// The names Windows takes for its devices and never for files: CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9 (the digit also
// as a superscript ¹, ² or ³), in any case, whatever follows the first dot
// or colon, and with the blanks Windows drops before it (NUL.MCT, com1.x.mod,
// "aux .mct" and "prn." are all devices). Pure and the same everywhere; the
// Windows file layer refuses these names (names_a_device, file_platform.h).
#pragma once

// True when the bare name (no directory part) is a Windows device's.
bool is_windows_device_name(const char* bare_name);
