# The browser edition (emcmake cmake; scripts/build-web): core and the page's
# C API over it, linked into one JavaScript module with its WebAssembly
# inside (-sSINGLE_FILE), so that the page opens from a file:// address
# where a separate .wasm could not be fetched. The page's own HTML, CSS and
# JavaScript (web/) are inlined around it by scripts/inline-web.
korvalen_floor(web)
target_link_libraries(korvalen_web PUBLIC korvalen_core)
# Link-time optimisation across core and the C API keeps only what the page
# reaches; the file's size is part of what the page promises.
foreach(target korvalen_core korvalen_web)
  target_compile_options(${target} PRIVATE -flto -fno-rtti -fno-exceptions)
endforeach()
add_executable(korvalen_page src/web/libc_stand_ins_emscripten.cc)
target_compile_options(korvalen_page PRIVATE -flto -fno-rtti -fno-exceptions)
# Every exported function is kept, though nothing in the link calls it.
target_link_libraries(korvalen_page PRIVATE -Wl,--whole-archive korvalen_web -Wl,--no-whole-archive korvalen_core)
korvalen_warnings(korvalen_page)
set_target_properties(korvalen_page PROPERTIES OUTPUT_NAME korvalen_module SUFFIX .js)
target_link_options(korvalen_page PRIVATE
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=korvalenModule -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc -Oz -flto
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']" "-sINCOMING_MODULE_JS_API=[]"
  -sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2 -sSUPPORT_LONGJMP=0
  --no-entry)
