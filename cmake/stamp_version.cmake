# Copies a source file into the build tree with the project's version and
# release date in its version line: the package's \ProvidesPackage and the
# man page's .TH. The sources hold no number of their own, so that there is
# only one. Redone whenever the source changes.
function(kestrode_stamp_version source output)
  set(in ${PROJECT_SOURCE_DIR}/${source})
  set(out ${PROJECT_BINARY_DIR}/${output})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${in})
  file(READ ${in} text)
  string(REPLACE "-" "/" tex_date "${KESTRODE_RELEASE_DATE}")
  string(REGEX REPLACE "\\\\ProvidesPackage{kestrode}\\[[^]\n]*\\]"
         "\\\\ProvidesPackage{kestrode}[${tex_date} v${PROJECT_VERSION} companion macros for kestrode figures]"
         text "${text}")
  string(REGEX REPLACE "\n\\.TH KESTRODE 1 \"[^\"\n]*\" \"kestrode[^\"\n]*\""
         "\n.TH KESTRODE 1 \"${KESTRODE_RELEASE_DATE}\" \"kestrode ${PROJECT_VERSION}\""
         text "\n${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  # Written only when it changed, so that nothing is rebuilt for nothing.
  file(WRITE ${out}.new "${text}")
  configure_file(${out}.new ${out} COPYONLY)
  file(REMOVE ${out}.new)
endfunction()
