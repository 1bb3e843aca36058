# Packs the SCORM 1.2 package a learning platform takes: the page's files with README.txt and the
# licence texts, as in the zip for a web server (without the source), at the package's root, and
# imsmanifest.xml beside them listing every one.
include(${CMAKE_CURRENT_LIST_DIR}/../cross/package.cmake)
lorvante_require(FROM STAGE ZIP VERSION PYTHON)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(GLOB entries RELATIVE ${FROM} ${FROM}/*)
list(REMOVE_ITEM entries source-code)
foreach(entry IN LISTS entries)
  file(COPY ${FROM}/${entry} DESTINATION ${STAGE})
endforeach()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/scorm-manifest.py ${STAGE} ${VERSION}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "writing imsmanifest.xml failed")
endif()

lorvante_zip_from(${STAGE} ${STAGE} ${ZIP})
