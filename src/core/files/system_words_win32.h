// The system's words for the last error on Windows, shared by the Windows
// files of the file layer, the journal, the directory lock and the run's
// directory.
#pragma once

#include <string>

// The words for GetLastError(), without their closing full stop; "system
// error N" where the system has none.
std::string last_error_words();
