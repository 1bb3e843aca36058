# Puts the browser build's folder together and packs it: the page and its script, the program's .js
# and .wasm, the icon, README.txt, the licence texts of everything the page runs, and the program's
# source, from which anyone can build it again with another Qt.
foreach(var PROGRAM_DIR PAGE_DIR ICON STAGE ZIP README VERSION LICENSE QT_PREFIX SOURCE_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "zip.cmake needs -D${var}=…")
  endif()
endforeach()
set(QT_LICENSES ${QT_PREFIX}/licenses)
if(NOT EXISTS ${QT_LICENSES}/LGPL-3.0-only.txt OR NOT EXISTS ${QT_LICENSES}/THIRD-PARTY.txt
   OR NOT EXISTS ${QT_PREFIX}/qt6-base-version)
  message(FATAL_ERROR "Qt's licence texts or version are missing from ${QT_PREFIX}: build Qt again with web/build-qt")
endif()
file(STRINGS ${QT_PREFIX}/qt6-base-version QT_SOURCE_VERSION LIMIT_COUNT 1)

file(REMOVE_RECURSE ${STAGE})
set(licenses ${STAGE}/licenses)
file(MAKE_DIRECTORY ${licenses}/qt)
set(PROGRAM lorvante)
configure_file(${PAGE_DIR}/index.html ${STAGE}/index.html @ONLY)
file(COPY_FILE ${PAGE_DIR}/start.js ${STAGE}/start.js)
foreach(f lorvante.js lorvante.wasm)
  file(COPY_FILE ${PROGRAM_DIR}/${f} ${STAGE}/${f})
endforeach()
file(COPY_FILE ${ICON} ${STAGE}/icon.png)
configure_file(${README} ${STAGE}/README.txt @ONLY)
configure_file(${LICENSE} ${licenses}/lorvante.txt COPYONLY)
file(GLOB qt_texts ${QT_LICENSES}/*.txt)
file(COPY ${qt_texts} DESTINATION ${licenses}/qt)
configure_file(/usr/share/doc/fonts-dejavu-extra/copyright ${licenses}/dejavu-fonts.txt COPYONLY)
# What emscripten linked in and wrote: its C and C++ runtime (musl, libc++, libc++abi, compiler-rt,
# dlmalloc) and the JavaScript around the .wasm.
configure_file(/usr/share/doc/emscripten/copyright ${licenses}/emscripten.txt COPYONLY)

include(${CMAKE_CURRENT_LIST_DIR}/../cross/source-archive.cmake)
lorvante_source_archive(${SOURCE_DIR} ${VERSION} ${STAGE}/lorvante-${VERSION}-source.zip)

file(REMOVE ${ZIP})
get_filename_component(parent ${STAGE} DIRECTORY)
file(GLOB_RECURSE members RELATIVE ${parent} ${STAGE}/*)
list(SORT members)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${members}
                WORKING_DIRECTORY ${parent} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "packing ${ZIP} failed")
endif()
