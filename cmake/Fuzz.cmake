# The libFuzzer targets need clang, while the host is built with g++, so they
# are built in a tree of their own: the main build configures the repository
# once more, with clang++ and ULMIX_FUZZ_TREE, into <build>/fuzz/tree
# (ulmix_add_fuzz_tree). That tree builds the core's libraries from
# src/core, as the main build does, with the sanitizers, and links each
# target against the library it fuzzes (ulmix_add_fuzz_target); the targets
# land in <build>/fuzz, where the fuzz tests look for them.

set(ULMIX_FUZZ_COMPILE_FLAGS -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
set(ULMIX_FUZZ_LINK_FLAGS -fsanitize=fuzzer,address,undefined)

# In the main build: the clang tree, built with everything else. Without
# clang++ the fuzz tests report themselves skipped.
function(ulmix_add_fuzz_tree)
  find_program(ULMIX_CLANGXX NAMES clang++ clang++-14)
  if(NOT ULMIX_CLANGXX)
    message(STATUS "clang++ not found: the fuzz targets are not built")
    return()
  endif()
  include(ExternalProject)
  ExternalProject_Add(ulmix_fuzzers
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/fuzz/tree
    # Debug: no NDEBUG, so the assertions of the libraries stay on.
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ULMIX_CLANGXX} -DCMAKE_BUILD_TYPE=Debug
               -DULMIX_FUZZ_TREE=ON -DULMIX_FUZZ_TARGET_DIR=${PROJECT_BINARY_DIR}/fuzz
    CMAKE_CACHE_ARGS -DULMIX_UPDATE_HOST:STRING=${ULMIX_UPDATE_HOST}
                     -DULMIX_UPDATER_PUBKEY:STRING=${ULMIX_UPDATER_PUBKEY}
    INSTALL_COMMAND ""
    # The tree's own build decides what is out of date.
    BUILD_ALWAYS TRUE)
endfunction()

# In the clang tree: <name> from tests/core/<part>/<name>.cpp, linked against
# ulmix_<part> and the other libraries given.
function(ulmix_add_fuzz_target part name)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/core/${part}/${name}.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ULMIX_FUZZ_TARGET_DIR})
  target_link_options(${name} PRIVATE ${ULMIX_FUZZ_LINK_FLAGS})
  target_link_libraries(${name} PRIVATE ulmix_${part} ${ARGN})
endfunction()
