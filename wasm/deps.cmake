# zlib and libpng for WebAssembly, as tools/wasm-deps.sh builds them from
# Debian's source packages (emscripten's own ports would download them).
set(KESTRODE_WASM_DEPS "${CMAKE_SOURCE_DIR}/build-wasm-deps" CACHE PATH
    "Where tools/wasm-deps.sh put zlib and libpng for WebAssembly")
if(NOT EXISTS "${KESTRODE_WASM_DEPS}/lib/libpng.a" OR NOT EXISTS "${KESTRODE_WASM_DEPS}/lib/libz.a")
  message(FATAL_ERROR "No zlib and libpng for WebAssembly in ${KESTRODE_WASM_DEPS}: "
                      "run tools/setup.sh --wasm (or tools/wasm-deps.sh DIR and -DKESTRODE_WASM_DEPS=DIR)")
endif()
add_library(PNG::PNG INTERFACE IMPORTED)
set_target_properties(PNG::PNG PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${KESTRODE_WASM_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${KESTRODE_WASM_DEPS}/lib/libpng.a;${KESTRODE_WASM_DEPS}/lib/libz.a")
