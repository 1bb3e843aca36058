# Puts the browser build's folder together and packs it: the page and its script, the program's .js
# and .wasm, the icon, README.txt, the licence texts of everything the page runs, and the program's
# source, from which anyone can build it again with another Qt.
include(${CMAKE_CURRENT_LIST_DIR}/../cross/package.cmake)
lorvante_require(PROGRAM_DIR PAGE_DIR ICON STAGE ZIP README VERSION LICENSE QT_PREFIX SOURCE_DIR)
lorvante_qt_licenses(${QT_PREFIX} web/build-qt)

file(REMOVE_RECURSE ${STAGE})
set(licenses ${STAGE}/licenses)
set(PROGRAM lorvante)
configure_file(${PAGE_DIR}/index.html ${STAGE}/index.html @ONLY)
file(COPY_FILE ${PAGE_DIR}/start.js ${STAGE}/start.js)
foreach(f lorvante.js lorvante.wasm)
  file(COPY_FILE ${PROGRAM_DIR}/${f} ${STAGE}/${f})
endforeach()
file(COPY_FILE ${ICON} ${STAGE}/icon.png)
lorvante_stage_texts(${STAGE} ${README} ${LICENSE})
# What emscripten linked in and wrote: its C and C++ runtime (musl, libc++, libc++abi, compiler-rt,
# dlmalloc) and the JavaScript around the .wasm.
configure_file(/usr/share/doc/emscripten/copyright ${licenses}/emscripten.txt COPYONLY)

include(${CMAKE_CURRENT_LIST_DIR}/../cross/source-archive.cmake)
lorvante_source_archive(${SOURCE_DIR} ${VERSION} ${STAGE}/lorvante-${VERSION}-source.zip)

lorvante_zip_folder(${STAGE} ${ZIP})
