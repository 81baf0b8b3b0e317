# TARVIK_FUZZERS: the fuzzers' names, from fuzz/fuzzers.txt (a name and a length a line,
# # starts a comment). A change to the list configures the build again.
set(TARVIK_FUZZER_LIST ${PROJECT_SOURCE_DIR}/fuzz/fuzzers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARVIK_FUZZER_LIST})
file(STRINGS ${TARVIK_FUZZER_LIST} tarvik_fuzzer_lines REGEX "^[a-z0-9_]+[ \t]+[0-9]+[ \t]*$")
set(TARVIK_FUZZERS)
foreach(line ${tarvik_fuzzer_lines})
  string(REGEX REPLACE "[ \t].*" "" name "${line}")
  list(APPEND TARVIK_FUZZERS ${name})
endforeach()
if(NOT TARVIK_FUZZERS)
  message(FATAL_ERROR "${TARVIK_FUZZER_LIST} names no fuzzer")
endif()
