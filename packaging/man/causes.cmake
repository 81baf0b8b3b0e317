# TARVIK_MAN_CAUSES and TARVIK_MAN_CSV_REASONS for the manual pages: the tables of causes
# of docs/reference.md as roff, made again whenever that page changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/docs/reference.md ${TARVIK_PACKAGING_SOURCE}/man/readme-causes)
find_program(TARVIK_PERL perl REQUIRED)
foreach(pair "run;TARVIK_MAN_CAUSES" "save;TARVIK_MAN_CSV_REASONS")
  list(GET pair 0 table)
  list(GET pair 1 variable)
  execute_process(
    COMMAND ${TARVIK_PERL} ${TARVIK_PACKAGING_SOURCE}/man/readme-causes ${CMAKE_CURRENT_SOURCE_DIR}/docs/reference.md ${table}
    OUTPUT_VARIABLE text
    RESULT_VARIABLE failed
    ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR "The manual pages' causes cannot be made from docs/reference.md: ${why}")
  endif()
  string(STRIP "${text}" ${variable})
endforeach()
