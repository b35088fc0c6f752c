// How a function of the page's C API is kept and exported by emscripten's
// link; elsewhere (the native build, which only checks the code) nothing.
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define PAGE_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define PAGE_EXPORT extern "C"
#endif
