# The build for web browsers with emscripten (scripts/build-web.sh): each program becomes
# a page, NAME.html beside NAME.js, NAME.wasm and NAME.data (its files, packed), in
# ZN_WEB_OUTPUT_DIR, with the font the page draws in as zn-font.ttf.
set(ZN_WEB_OUTPUT_DIR "${PROJECT_BINARY_DIR}/web" CACHE PATH "Where the web pages are written")
file(MAKE_DIRECTORY "${ZN_WEB_OUTPUT_DIR}")
configure_file("${ZN_FONT_FILE}" "${ZN_WEB_OUTPUT_DIR}/zn-font.ttf" COPYONLY)

set(ZN_WEB_DIR "${PROJECT_SOURCE_DIR}/web")

# emscripten's clang, llvm-ar and llvm-ranlib as its configuration names them, and the
# flags emcc compiles with, in ZN_WEB_CLANG, ZN_WEB_AR, ZN_WEB_RANLIB and ZN_WEB_CFLAGS.
# Asking costs a Python start each, so the answers are kept in the cache for as long as
# the compiler and its version stay the same.
function(zintar_ask_emscripten_tools)
  file(READ "${EMSCRIPTEN_ROOT_PATH}/emscripten-version.txt" version)
  string(STRIP "${version}" version)
  set(asked_of "${CMAKE_CXX_COMPILER} ${version}")
  if(ZN_WEB_TOOLS_ASKED_OF STREQUAL asked_of)
    return()
  endif()
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" --cflags RESULT_VARIABLE result
                  OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT result EQUAL 0)
    set(cflags "")
  endif()
  foreach(key LLVM_ROOT CLANG_ADD_VERSION LLVM_ADD_VERSION)
    execute_process(COMMAND em-config ${key} OUTPUT_VARIABLE ${key} OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    if(${key} STREQUAL "None")
      set(${key} "")
    endif()
  endforeach()
  set(clang "${LLVM_ROOT}/clang++")
  set(llvm_suffix "")
  if(CLANG_ADD_VERSION)
    string(APPEND clang "-${CLANG_ADD_VERSION}")
  endif()
  if(LLVM_ADD_VERSION)
    set(llvm_suffix "-${LLVM_ADD_VERSION}")
  endif()
  if(cflags AND NOT EXISTS "${clang}")
    set(cflags "")
  endif()
  if(cflags)
    zintar_web_compiles_alike("${clang}" "${cflags}" alike)
    if(NOT alike)
      set(cflags "")
    endif()
  endif()
  set(ZN_WEB_CFLAGS "${cflags}" CACHE INTERNAL "")
  set(ZN_WEB_CLANG "${clang}" CACHE INTERNAL "")
  set(ZN_WEB_AR "${LLVM_ROOT}/llvm-ar${llvm_suffix}" CACHE INTERNAL "")
  set(ZN_WEB_RANLIB "${LLVM_ROOT}/llvm-ranlib${llvm_suffix}" CACHE INTERNAL "")
  set(ZN_WEB_TOOLS_ASKED_OF "${asked_of}" CACHE INTERNAL "")
endfunction()

# Sets OUT to whether a small C++ file compiled by em++ and by CLANG with CFLAGS gives the
# same object, byte for byte.
function(zintar_web_compiles_alike clang cflags out)
  set(dir "${PROJECT_BINARY_DIR}/CMakeFiles/zn-web-compile-check")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/check.cpp" "#include <map>\n#include <string>\n"
       "std::string joined(const std::map<int, std::string> &m) {\n"
       "  std::string s;\n  for (const auto &[k, v] : m) s += std::to_string(k) + v;\n"
       "  return s;\n}\n")
  separate_arguments(flags UNIX_COMMAND "${cflags}")
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -O1 -std=c++17 -c check.cpp -o em.o
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE em_result OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND "${clang}" ${flags} -O1 -std=c++17 -c check.cpp -o direct.o
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE direct_result OUTPUT_QUIET ERROR_QUIET)
  set(alike FALSE)
  if(em_result EQUAL 0 AND direct_result EQUAL 0)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files em.o direct.o
                    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE differ)
    if(differ EQUAL 0)
      set(alike TRUE)
    endif()
  endif()
  set(${out} ${alike} PARENT_SCOPE)
endfunction()

# Compiles with emscripten's clang and emcc's own compile flags, archives with its llvm-ar;
# leaves em++ in charge (with a message) when it cannot find them.
macro(zintar_web_use_direct_clang)
  zintar_ask_emscripten_tools()
  if(ZN_WEB_CFLAGS AND EXISTS "${ZN_WEB_CLANG}" AND EXISTS "${ZN_WEB_AR}" AND EXISTS "${ZN_WEB_RANLIB}")
    string(REPLACE "<CMAKE_CXX_COMPILER>" "${ZN_WEB_CLANG} ${ZN_WEB_CFLAGS}" CMAKE_CXX_COMPILE_OBJECT
                   "${CMAKE_CXX_COMPILE_OBJECT}")
    set(CMAKE_AR "${ZN_WEB_AR}")
    set(CMAKE_CXX_COMPILER_AR "${ZN_WEB_AR}")
    set(CMAKE_RANLIB "${ZN_WEB_RANLIB}")
    set(CMAKE_CXX_COMPILER_RANLIB "${ZN_WEB_RANLIB}")
  else()
    message(STATUS "ZN_WEB_DIRECT_CLANG: emscripten's clang, its flags or its tools not found, or "
                   "its objects differ from em++'s: compiling with em++")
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
