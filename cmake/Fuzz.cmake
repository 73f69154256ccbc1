# The libFuzzer targets need clang, while the host is built with g++, so they
# are built in a tree of their own: the main build configures tests/fuzz with
# clang++ into <build>/fuzz (ulmix_add_fuzz_tree), and that tree declares
# each target (ulmix_add_fuzz_target). Every core source is compiled there
# once more with the sanitizers and shared by the targets that need it.

set(ULMIX_FUZZ_COMPILE_FLAGS -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
set(ULMIX_FUZZ_LINK_FLAGS -fsanitize=fuzzer,address,undefined)

# In the main build: the clang tree, built with everything else. Without
# clang++ the fuzz tests report themselves skipped.
function(ulmix_add_fuzz_tree source_dir)
  find_program(ULMIX_CLANGXX NAMES clang++ clang++-14)
  if(NOT ULMIX_CLANGXX)
    message(STATUS "clang++ not found: the fuzz targets are not built")
    return()
  endif()
  include(ExternalProject)
  ExternalProject_Add(ulmix_fuzzers
    SOURCE_DIR ${source_dir}
    BINARY_DIR ${PROJECT_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ULMIX_CLANGXX} -DULMIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    INSTALL_COMMAND ""
    # The tree's own build decides what is out of date.
    BUILD_ALWAYS TRUE)
endfunction()

# In the clang tree: <name> from <target source> (relative to the tests
# folder) and the core sources it needs (relative to src/core).
function(ulmix_add_fuzz_target name target_source)
  cmake_parse_arguments(PARSE_ARGV 2 FUZZ "" "" "CORE;LIBRARIES")
  set(objects)
  foreach(source IN LISTS FUZZ_CORE)
    string(MAKE_C_IDENTIFIER "core_${source}" object)
    if(NOT TARGET ${object})
      add_library(${object} OBJECT ${ULMIX_SOURCE_DIR}/src/core/${source})
      target_compile_options(${object} PRIVATE ${ULMIX_FUZZ_COMPILE_FLAGS})
      target_link_libraries(${object} PRIVATE ulmix_fuzz_includes)
    endif()
    list(APPEND objects $<TARGET_OBJECTS:${object}>)
  endforeach()
  add_executable(${name} ${ULMIX_SOURCE_DIR}/tests/${target_source} ${objects})
  target_compile_options(${name} PRIVATE ${ULMIX_FUZZ_COMPILE_FLAGS})
  target_link_options(${name} PRIVATE ${ULMIX_FUZZ_LINK_FLAGS})
  target_link_libraries(${name} PRIVATE ulmix_fuzz_includes ${FUZZ_LIBRARIES})
endfunction()
