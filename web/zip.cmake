# Packs the browser build's zip: the page's folder as make-page.py made it, README.txt, the licence
# texts of everything the page holds (ours, the faces', the runtime emscripten linked in), and, in a
# folder of its own, the program's source.
include(${CMAKE_CURRENT_LIST_DIR}/../cross/package.cmake)
lorvante_require(PAGE STAGE ZIP README VERSION LICENSE SOURCE_DIR)

file(REMOVE_RECURSE ${STAGE})
get_filename_component(parent ${STAGE} DIRECTORY)
file(MAKE_DIRECTORY ${parent})
file(COPY ${PAGE}/ DESTINATION ${STAGE})
configure_file(${README} ${STAGE}/README.txt @ONLY)

set(licenses ${STAGE}/licenses)
configure_file(${LICENSE} ${licenses}/lorvante.txt COPYONLY)
configure_file(/usr/share/doc/fonts-dejavu-extra/copyright ${licenses}/dejavu-fonts.txt COPYONLY)
# Emscripten's JavaScript around the code and what it linked in: its own C library parts and
# allocator, musl, libc++, libc++abi and compiler-rt. Debian's copyright file holds the licence
# texts of all of them; each library's own notice goes beside it.
set(emscripten /usr/share/emscripten/system/lib)
configure_file(/usr/share/doc/emscripten/copyright ${licenses}/emscripten.txt COPYONLY)
configure_file(${emscripten}/libc/musl/COPYRIGHT ${licenses}/emscripten-musl.txt COPYONLY)
configure_file(${emscripten}/libcxx/CREDITS.TXT ${licenses}/emscripten-libcxx-credits.txt COPYONLY)
configure_file(${emscripten}/libcxxabi/CREDITS.TXT ${licenses}/emscripten-libcxxabi-credits.txt COPYONLY)
configure_file(${emscripten}/compiler-rt/CREDITS.TXT ${licenses}/emscripten-compiler-rt-credits.txt COPYONLY)

include(${CMAKE_CURRENT_LIST_DIR}/../cross/source-archive.cmake)
file(MAKE_DIRECTORY ${STAGE}/source-code)
lorvante_source_archive(${SOURCE_DIR} ${VERSION} ${STAGE}/source-code/lorvante-${VERSION}-source.zip)

lorvante_zip_folder(${STAGE} ${ZIP})
