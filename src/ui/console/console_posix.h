// What the two POSIX back ends share: the locale's character set.
#pragma once

// True when the locale's character set (LC_CTYPE from the environment,
// taken once) is UTF-8.
bool locale_is_utf8();
