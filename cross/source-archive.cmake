# The program's source as a zip, as the cross builds' packages carry it, so that anyone can build
# the program again, with another Qt too (the LGPL asks for that): lorvante_source_archive(SOURCE_DIR
# VERSION ZIP) in a script run by `cmake -P`. Every file sits under lorvante-VERSION/ in the zip.
function(lorvante_source_archive source_dir version zip)
  # From a git checkout: the tracked files, with their uncommitted changes (git stash create makes
  # a commit of them and changes nothing; it prints nothing when there are none).
  find_program(GIT git)
  if(GIT AND EXISTS ${source_dir}/.git)
    execute_process(COMMAND ${GIT} -C ${source_dir} stash create
                    OUTPUT_VARIABLE tree OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR tree STREQUAL "")
      set(tree HEAD)
    endif()
    execute_process(COMMAND ${GIT} -C ${source_dir} archive --format=zip --prefix=lorvante-${version}/
                            -o ${zip} ${tree}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "git archive of ${source_dir} failed")
    endif()
    return()
  endif()
  # An unpacked source tarball: every file but the build folders.
  file(GLOB_RECURSE sources RELATIVE ${source_dir} ${source_dir}/*)
  list(FILTER sources EXCLUDE REGEX "^(build[^/]*|Testing)/")
  if(NOT sources)
    message(FATAL_ERROR "no source files under ${source_dir}")
  endif()
  list(SORT sources)
  set(work ${zip}.files)
  file(REMOVE_RECURSE ${work})
  set(copy ${work}/lorvante-${version})
  foreach(f IN LISTS sources)
    get_filename_component(d ${copy}/${f} DIRECTORY)
    file(COPY ${source_dir}/${f} DESTINATION ${d})
  endforeach()
  list(TRANSFORM sources PREPEND lorvante-${version}/)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${sources}
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
  file(REMOVE_RECURSE ${work})
  if(failed)
    message(FATAL_ERROR "packing the source of ${source_dir} failed")
  endif()
endfunction()
