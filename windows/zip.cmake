# Packs the Windows zip: lorvante.exe, README.txt, the licence texts of everything in the .exe,
# and, in a folder of its own, the program's source, from which anyone can build the .exe again
# with another Qt.
include(${CMAKE_CURRENT_LIST_DIR}/../cross/package.cmake)
lorvante_require(EXE ZIP STAGE README VERSION LICENSE QT_PREFIX SOURCE_DIR)
lorvante_qt_licenses(${QT_PREFIX} windows/build-qt)

file(REMOVE_RECURSE ${STAGE})
get_filename_component(top ${STAGE} NAME)
set(licenses ${STAGE}/licenses)
file(MAKE_DIRECTORY ${STAGE})

file(COPY_FILE ${EXE} ${STAGE}/lorvante.exe)
lorvante_stage_texts(${STAGE} ${README} ${LICENSE})
# What the linker put in from the compiler's side: the C++ and GCC runtime libraries and
# mingw-w64's C runtime and threads library.
configure_file(/usr/share/doc/gcc-mingw-w64-base/copyright ${licenses}/gcc-runtime.txt COPYONLY)
configure_file(/usr/share/doc/mingw-w64-x86-64-dev/copyright ${licenses}/mingw-w64-runtime.txt COPYONLY)

# The program's source as the .exe was built from it.
include(${CMAKE_CURRENT_LIST_DIR}/../cross/source-archive.cmake)
lorvante_source_archive(${SOURCE_DIR} ${VERSION} ${STAGE}/lorvante-${VERSION}-source.zip)

# Notepad before Windows 10 1903 shows a text with bare LF line ends as one long line, and reads
# one without a byte-order mark in the ANSI code page, which garbles the README's Russian.
function(windows_text file)
  cmake_parse_arguments(PARSE_ARGV 1 with "BOM" "" "")
  file(READ ${file} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  if(with_BOM)
    string(ASCII 239 187 191 bom)
    string(PREPEND text "${bom}")
  endif()
  file(WRITE ${file} "${text}")
endfunction()
windows_text(${STAGE}/README.txt BOM)
file(GLOB_RECURSE license_texts ${licenses}/*)
foreach(text IN LISTS license_texts)
  windows_text(${text})
endforeach()

# Not beside lorvante.exe, where a teacher might open it instead of the program.
file(MAKE_DIRECTORY ${STAGE}/source-code)
file(RENAME ${STAGE}/lorvante-${VERSION}-source.zip ${STAGE}/source-code/lorvante-${VERSION}-source.zip)

lorvante_zip_folder(${STAGE} ${ZIP})
