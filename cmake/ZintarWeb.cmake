# The build for web browsers with emscripten (scripts/build-web.sh): each program becomes
# a page, NAME.html beside NAME.js, NAME.wasm and NAME.data (its files, packed), in
# ZN_WEB_OUTPUT_DIR, with the font the page draws in as zn-font.ttf.
set(ZN_WEB_OUTPUT_DIR "${PROJECT_BINARY_DIR}/web" CACHE PATH "Where the web pages are written")
file(MAKE_DIRECTORY "${ZN_WEB_OUTPUT_DIR}")
configure_file("${ZN_FONT_FILE}" "${ZN_WEB_OUTPUT_DIR}/zn-font.ttf" COPYONLY)

set(ZN_WEB_DIR "${PROJECT_SOURCE_DIR}/web")
# The engine's loop sleeps each frame and waits for keys inside the pause: ASYNCIFY lets
# a sleep return to the page and resume. The page's own files: the canvas and input
# (a JavaScript library), the settings and font loading (run before the program), and
# the shell page.
set(ZN_WEB_LINK_OPTIONS
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','FS','ENV']"
  "--js-library=${ZN_WEB_DIR}/zintar-library.js"
  "--pre-js=${ZN_WEB_DIR}/zintar-pre.js"
  "--shell-file=${ZN_WEB_DIR}/shell.html")

# Linking with ASYNCIFY at -O3 takes about a minute a page; a lower level (-O1) links in
# seconds for tests, at the cost of a larger, slower page.
set(ZN_WEB_LINK_OPT "" CACHE STRING "Optimisation level the pages are linked at (empty: the build type's)")
if(ZN_WEB_LINK_OPT)
  list(APPEND ZN_WEB_LINK_OPTIONS "${ZN_WEB_LINK_OPT}")
endif()

# zintar_web_page(target WORKDIR dir FILES source@dest...): makes the program a page
# whose packed files are the FILES (emscripten's --preload-file source@dest) and which
# runs in WORKDIR of its virtual file system.
function(zintar_web_page target)
  cmake_parse_arguments(PAGE "" "WORKDIR" "FILES" ${ARGN})
  set_target_properties(${target} PROPERTIES SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${ZN_WEB_OUTPUT_DIR}")
  target_link_options(${target} PRIVATE ${ZN_WEB_LINK_OPTIONS})
  foreach(file ${PAGE_FILES})
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${file}")
    # The page is packed again when one of its files changes.
    string(REGEX REPLACE "@.*" "" source "${file}")
    set(packed "${source}")
    if(IS_DIRECTORY "${source}")
      file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${source}/*")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed})
  endforeach()
  if(NOT PAGE_WORKDIR)
    set(PAGE_WORKDIR "/")
  endif()
  # The pre-js reads where the program runs from the page's Module.
  target_link_options(${target} PRIVATE "SHELL:--pre-js ${CMAKE_CURRENT_BINARY_DIR}/${target}-workdir.js")
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${target}-workdir.js"
       "Module['workingDirectory'] = '${PAGE_WORKDIR}';\n")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${ZN_WEB_DIR}/zintar-library.js" "${ZN_WEB_DIR}/zintar-pre.js" "${ZN_WEB_DIR}/shell.html")
endfunction()
