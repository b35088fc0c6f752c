// The program's version and the maker's notice, shown on the menu, on the
// usage screen and by --version.
#pragma once

constexpr const char* program_version = "2.10";
constexpr const char* maker_notice = "(c) 2026 The Korvalen Developers";
