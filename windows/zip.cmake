# Packs the Windows zip: lorvante.exe, README.txt, the licence texts of everything in the .exe,
# and the program's own source, from which anyone can build the .exe again with another Qt.
foreach(var EXE ZIP STAGE README VERSION LICENSE QT_PREFIX SOURCE_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "zip.cmake needs -D${var}=…")
  endif()
endforeach()
set(QT_LICENSES ${QT_PREFIX}/licenses)
if(NOT EXISTS ${QT_LICENSES}/LGPL-3.0-only.txt OR NOT EXISTS ${QT_LICENSES}/THIRD-PARTY.txt
   OR NOT EXISTS ${QT_PREFIX}/qt6-base-version)
  message(FATAL_ERROR "Qt's licence texts or version are missing from ${QT_PREFIX}: build Qt again with windows/build-qt")
endif()
file(STRINGS ${QT_PREFIX}/qt6-base-version QT_SOURCE_VERSION LIMIT_COUNT 1)

file(REMOVE_RECURSE ${STAGE})
get_filename_component(top ${STAGE} NAME)
set(licenses ${STAGE}/licenses)
file(MAKE_DIRECTORY ${licenses}/qt)

file(COPY_FILE ${EXE} ${STAGE}/lorvante.exe)
configure_file(${README} ${STAGE}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${LICENSE} ${licenses}/lorvante.txt COPYONLY)
file(GLOB qt_texts ${QT_LICENSES}/*.txt)
file(COPY ${qt_texts} DESTINATION ${licenses}/qt)
configure_file(/usr/share/doc/fonts-dejavu-extra/copyright ${licenses}/dejavu-fonts.txt COPYONLY)
# What the linker put in from the compiler's side: the C++ and GCC runtime libraries and
# mingw-w64's C runtime and threads library.
configure_file(/usr/share/doc/gcc-mingw-w64-base/copyright ${licenses}/gcc-runtime.txt COPYONLY)
configure_file(/usr/share/doc/mingw-w64-x86-64-dev/copyright ${licenses}/mingw-w64-runtime.txt COPYONLY)

# The program's source as the .exe was built from it.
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
