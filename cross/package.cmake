# What the cross builds' packing scripts (windows/zip.cmake, web/zip.cmake) share; they run by
# `cmake -P`.

# Stops unless each variable named is given and not empty.
function(lorvante_require)
  get_filename_component(script ${CMAKE_SCRIPT_MODE_FILE} NAME)
  foreach(var IN LISTS ARGN)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
      message(FATAL_ERROR "${script} needs -D${var}=…")
    endif()
  endforeach()
endfunction()

# Stops unless the Qt in `prefix` has the licence texts and the source version its build script
# (`builder`) wrote beside it; sets QT_LICENSES to their folder and QT_SOURCE_VERSION.
function(lorvante_qt_licenses prefix builder)
  set(licenses ${prefix}/licenses)
  if(NOT EXISTS ${licenses}/LGPL-3.0-only.txt OR NOT EXISTS ${licenses}/THIRD-PARTY.txt
     OR NOT EXISTS ${prefix}/qt6-base-version)
    message(FATAL_ERROR "Qt's licence texts or version are missing from ${prefix}: build Qt again with ${builder}")
  endif()
  file(STRINGS ${prefix}/qt6-base-version version LIMIT_COUNT 1)
  set(QT_LICENSES ${licenses} PARENT_SCOPE)
  set(QT_SOURCE_VERSION ${version} PARENT_SCOPE)
endfunction()

# The texts every cross build's folder holds: README.txt (with the caller's @VERSION@ and
# @QT_SOURCE_VERSION@ put in), and in licenses/ our licence, Qt's texts and DejaVu's.
function(lorvante_stage_texts stage readme license)
  set(licenses ${stage}/licenses)
  file(MAKE_DIRECTORY ${licenses}/qt)
  configure_file(${readme} ${stage}/README.txt @ONLY)
  configure_file(${license} ${licenses}/lorvante.txt COPYONLY)
  file(GLOB qt_texts ${QT_LICENSES}/*.txt)
  file(COPY ${qt_texts} DESTINATION ${licenses}/qt)
  configure_file(/usr/share/doc/fonts-dejavu-extra/copyright ${licenses}/dejavu-fonts.txt COPYONLY)
endfunction()

# Packs the files of the folder `stage` into `zip` in sorted order, named from the folder `top`:
# the folder's parent to keep the folder's own name, the folder itself to put its files at the root.
function(lorvante_zip_from top stage zip)
  file(REMOVE ${zip})
  file(GLOB_RECURSE members RELATIVE ${top} ${stage}/*)
  list(SORT members)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${members}
                  WORKING_DIRECTORY ${top} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "packing ${zip} failed")
  endif()
endfunction()

# Packs the folder `stage` into `zip`, its files under the folder's own name.
function(lorvante_zip_folder stage zip)
  get_filename_component(parent ${stage} DIRECTORY)
  lorvante_zip_from(${parent} ${stage} ${zip})
endfunction()
