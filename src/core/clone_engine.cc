#include "core/clone_engine.h"
// STUB
void clone_into_pattern(const char*) {}
