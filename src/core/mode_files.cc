/*
 * Each call here leaves its argument unread and changes nothing; those returning a bool answer
 * false.
 */
#include "core/mode_files.h"
// STUB
bool load_template(const char*) { return false; }
void upgrade_legacy_template(const char*) {}
bool save_template() { return false; }
bool create_empty_template() { return false; }
bool load_source_mode(const char*) { return false; }
bool save_source_mode() { return false; }
void sound_bell() {}
