# Settings of the WebAssembly build (emcmake), included by the top CMakeLists.txt.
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

# -O2 rather than -O3: the .wasm gzips to about two thirds of the size, for
# run times that differ by less than a machine's noise (docs/wasm.md).
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "${CMAKE_EXE_LINKER_FLAGS_RELEASE} -O2")

# Debian's emscripten runs its JavaScript optimizer with the node on PATH,
# which finds Debian's acorn only through NODE_PATH when it is another
# node (nodesource's, nvm's).
if(EXISTS /usr/share/nodejs/acorn AND NOT "$ENV{NODE_PATH}" MATCHES "/usr/share/nodejs")
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
endif()
