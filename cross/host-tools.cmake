# In a cross build (Windows, the browser) the tools that run during the build (the mark encoder
# and the icon painter) come from a native build of the same tree, named by LORVANTE_HOST_BUILD.
set(LORVANTE_HOST_BUILD "" CACHE PATH "A native build of this tree, whose build-time tools a cross build runs")
if(NOT LORVANTE_HOST_BUILD)
  message(FATAL_ERROR "A cross build needs -DLORVANTE_HOST_BUILD=<a native build of this tree> for markgen and icongen")
endif()
foreach(tool IN ITEMS window/markgen app/icongen)
  get_filename_component(name ${tool} NAME)
  if(NOT EXISTS ${LORVANTE_HOST_BUILD}/${tool})
    message(FATAL_ERROR "${LORVANTE_HOST_BUILD}/${tool} is missing: build the native tree first")
  endif()
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${LORVANTE_HOST_BUILD}/${tool})
endforeach()
