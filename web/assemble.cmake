# Run by the build (cmake -P): copies the page's sources, the zip library,
# the example drawing and the WebAssembly library into the site directory.
#   -DWEB=... -DNPM=... -DSITE=... -DEXAMPLE=... -DSKIP=regex of library files left out
file(MAKE_DIRECTORY ${SITE})
file(GLOB page ${WEB}/*.html ${WEB}/*.css ${WEB}/*.mjs)
list(FILTER page EXCLUDE REGEX "/one-file\\.mjs$")
set(fflate ${WEB}/node_modules/fflate/esm/browser.js)
if(NOT EXISTS ${fflate})
  message(FATAL_ERROR "fflate is missing: run `npm ci --prefix web` (tools/setup.sh does)")
endif()
# The library and what it loads: its modules and the wasm, not the command.
file(GLOB library ${NPM}/*.mjs ${NPM}/*.js ${NPM}/*.wasm)
if(SKIP)
  list(FILTER library EXCLUDE REGEX "${SKIP}")
endif()
if(NOT library)
  message(FATAL_ERROR "no library in ${NPM}")
endif()
foreach(f IN LISTS page library EXAMPLE)
  get_filename_component(name ${f} NAME)
  file(COPY_FILE ${f} ${SITE}/${name} ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE ${fflate} ${SITE}/fflate.mjs ONLY_IF_DIFFERENT)
