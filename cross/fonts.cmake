# The window's face, DejaVu Sans Condensed in its four styles, for the builds that carry it because
# the system they run on has none of it: inside the program on Windows, cut to the window's texts
# beside the page in the browser (web/cut-fonts.py).
set(LORVANTE_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where fonts-dejavu-extra put DejaVu Sans Condensed")
set(LORVANTE_FONT_NAMES DejaVuSansCondensed.ttf DejaVuSansCondensed-Bold.ttf
                        DejaVuSansCondensed-Oblique.ttf DejaVuSansCondensed-BoldOblique.ttf)
set(LORVANTE_FONTS)
foreach(name IN LISTS LORVANTE_FONT_NAMES)
  if(NOT EXISTS ${LORVANTE_FONT_DIR}/${name})
    message(FATAL_ERROR "${LORVANTE_FONT_DIR}/${name} is missing: apt-get install fonts-dejavu-extra")
  endif()
  list(APPEND LORVANTE_FONTS ${LORVANTE_FONT_DIR}/${name})
endforeach()

# Puts the four faces, as files of the names above in `dir`, into `target`'s Qt resources, and
# registers them as the application starts (fonts.cpp).
function(lorvante_embed_fonts target dir)
  set(files)
  foreach(name IN LISTS LORVANTE_FONT_NAMES)
    list(APPEND files ${dir}/${name})
  endforeach()
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fonts.cpp)
  qt_add_resources(${target} lorvante_fonts PREFIX /fonts BASE ${dir} FILES ${files})
endfunction()
