# The tests of the Windows build, all run under Wine by windows/wine.py, each in a Wine prefix of
# its own that has never seen the host's fonts: the core's own tests (board and marks) cross-built,
# and the real lorvante.exe on a private X server with a window manager. They are built by the
# target windows_tests, not by default.
enable_language(C)
enable_testing()
add_custom_target(windows_tests)

set(LORVANTE_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source (package googletest)")
if(NOT EXISTS ${LORVANTE_GTEST_SOURCE}/CMakeLists.txt)
  add_custom_command(TARGET windows_tests PRE_BUILD
    COMMAND ${CMAKE_COMMAND} -E echo "The tests under Wine need the source of GoogleTest: apt-get install googletest"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()  # from windows/CMakeLists.txt, whose last step this file is
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${LORVANTE_GTEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(board_test EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/board_test.cpp)
target_link_libraries(board_test PRIVATE quiz gtest_main)
add_executable(marks_test EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/marks_test.cpp)
target_link_libraries(marks_test PRIVATE bitmap markdata gtest_main)

# Asks Windows, from inside Wine, what it knows of the program: its window's frame and client
# rectangles, and the version information and icon in the .exe.
add_executable(winprobe EXCLUDE_FROM_ALL probe.c)
target_link_libraries(winprobe PRIVATE version dwmapi)

foreach(target board_test marks_test winprobe)
  target_link_options(${target} PRIVATE -static)
  add_dependencies(windows_tests ${target})
endforeach()

set(driver /usr/bin/python3 -B ${CMAKE_CURRENT_SOURCE_DIR}/wine.py
           --template ${CMAKE_CURRENT_BINARY_DIR}/wine-template --probe $<TARGET_FILE:winprobe>)
add_test(NAME windows_board COMMAND ${driver} run $<TARGET_FILE:board_test>)
add_test(NAME windows_marks COMMAND ${driver} run $<TARGET_FILE:marks_test>)
# The .exe itself: one file under 20 MB that imports only Windows' own DLLs, with its icon and
# version information.
add_test(NAME windows_exe COMMAND ${driver} exe $<TARGET_FILE:lorvante>)
# The window under Wine: its frame, every text in the embedded face, each answer word whole with
# the keyboard's focus on it, answering, grading, review, and the two ways to close it.
foreach(case fonts focus all-right mixed wm-close)
  string(REPLACE "-" "_" name ${case})
  add_test(NAME windows_e2e_${name} COMMAND ${driver} e2e $<TARGET_FILE:lorvante> ${case})
endforeach()
# The zip a teacher unpacks: its layout, its texts as an old Notepad reads them, what its README
# tells.
foreach(case layout texts readme)
  add_test(NAME windows_zip_${case}
           COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_SOURCE_DIR}/zip_check.py ${zip} ${PROJECT_VERSION} ${case})
endforeach()
get_property(windows_test_names DIRECTORY PROPERTY TESTS)
set_tests_properties(${windows_test_names} PROPERTIES TIMEOUT 300 LABELS windows)
