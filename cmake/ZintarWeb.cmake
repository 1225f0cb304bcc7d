# The build for web browsers with emscripten (scripts/build-web.sh): each program becomes
# a page, NAME.html beside NAME.js, NAME.wasm and NAME.data (its files, packed), in
# ZN_WEB_OUTPUT_DIR, with the font the page draws in as zn-font.ttf.
set(ZN_WEB_OUTPUT_DIR "${PROJECT_BINARY_DIR}/web" CACHE PATH "Where the web pages are written")
file(MAKE_DIRECTORY "${ZN_WEB_OUTPUT_DIR}")
configure_file("${ZN_FONT_FILE}" "${ZN_WEB_OUTPUT_DIR}/zn-font.ttf" COPYONLY)

set(ZN_WEB_DIR "${PROJECT_SOURCE_DIR}/web")

# emscripten's tool NAME (clang++, llvm-ar, ...) as its configuration names it, in OUT.
function(zintar_emscripten_tool out name version_key)
  execute_process(COMMAND em-config LLVM_ROOT OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND em-config ${version_key} OUTPUT_VARIABLE version
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(tool "${root}/${name}")
  if(version AND NOT version STREQUAL "None")
    string(APPEND tool "-${version}")
  endif()
  set(${out} "${tool}" PARENT_SCOPE)
endfunction()

# Compiles with emscripten's clang and emcc's own compile flags, archives with its llvm-ar;
# leaves em++ in charge (with a message) when it cannot find them.
macro(zintar_web_use_direct_clang)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" --cflags RESULT_VARIABLE cflags_result
                  OUTPUT_VARIABLE emcc_cflags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  zintar_emscripten_tool(emcc_clang clang++ CLANG_ADD_VERSION)
  zintar_emscripten_tool(emcc_ar llvm-ar LLVM_ADD_VERSION)
  zintar_emscripten_tool(emcc_ranlib llvm-ranlib LLVM_ADD_VERSION)
  if(cflags_result EQUAL 0 AND emcc_cflags AND EXISTS "${emcc_clang}" AND EXISTS "${emcc_ar}"
     AND EXISTS "${emcc_ranlib}")
    string(REPLACE "<CMAKE_CXX_COMPILER>" "${emcc_clang} ${emcc_cflags}" CMAKE_CXX_COMPILE_OBJECT
                   "${CMAKE_CXX_COMPILE_OBJECT}")
    set(CMAKE_AR "${emcc_ar}")
    set(CMAKE_CXX_COMPILER_AR "${emcc_ar}")
    set(CMAKE_RANLIB "${emcc_ranlib}")
    set(CMAKE_CXX_COMPILER_RANLIB "${emcc_ranlib}")
  else()
    message(STATUS "ZN_WEB_DIRECT_CLANG: emscripten's clang or its flags not found, compiling with em++")
  endif()
endmacro()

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

# em++ is a Python program that starts anew for every source file, and with ccache twice
# per file that misses (preprocessing, then compiling): that start-up costs about as much
# as compiling one of our files. Its compiles are clang with the flags emcc adds, which
# emcc prints with --cflags, so the sources are compiled by that clang directly (the same
# objects, byte for byte) and em++ only links. Archives are made by its llvm-ar directly.
option(ZN_WEB_DIRECT_CLANG "Compile the web build with emscripten's clang directly, not through em++" ON)
if(ZN_WEB_DIRECT_CLANG)
  zintar_web_use_direct_clang()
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
