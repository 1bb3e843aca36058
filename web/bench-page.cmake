# The bare window's page for the benchmark: the program's page and script around another program.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
configure_file(${PAGE_DIR}/index.html ${STAGE}/index.html @ONLY)
file(COPY_FILE ${PAGE_DIR}/start.js ${STAGE}/start.js)
file(COPY_FILE ${ICON} ${STAGE}/icon.png)
foreach(f ${PROGRAM}.js ${PROGRAM}.wasm)
  file(COPY_FILE ${PROGRAM_DIR}/${f} ${STAGE}/${f})
endforeach()
