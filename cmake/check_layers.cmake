# Checks every #include of the tree against the layers: a folder's files may include
# their own folder's headers and those of the folders its row names, nothing else. Run by
# `cmake --build` (the target check_layers) and by a test on a tree of its own:
# cmake -DROOT=folder [-DSTAMP=file] -P check_layers.cmake
#
# An include is resolved as the compiler resolves it: a quoted one against the including
# file's folder first (where that file exists, or where the name climbs with "../"), else
# against the tree's top; an angled one against the tree's top, and checked only when it
# names a file of the tree. Every subfolder belongs to the folder above it (report/layout
# to report) unless the table names it (app/tests). A top-level folder that holds C++
# files and is not in the table fails too; in a git clone, only folders that git tracks
# count, and elsewhere a folder that holds a CMakeCache.txt is a build folder, not code.
#
# The core's layers, each above the ones it may use: platform < gamefiles < report < run.
cmake_policy(VERSION 3.20)
set(core platform gamefiles report run)
set(allowed_platform platform)
set(allowed_gamefiles gamefiles platform)
set(allowed_report report gamefiles platform)
set(allowed_run ${core})
# The front ends: the core and their own folder; never another front end.
set(allowed_cli cli ${core})
set(allowed_app app ${core})
set(allowed_win32 win32 ${core})
set(allowed_testkit testkit ${core})
# Tests, fuzzers, benchmarks and generators: the test kit and the core; the tests of a
# front end also that front end.
set(allowed_app/tests app testkit ${core})
set(allowed_win32/tests win32 testkit ${core})
set(allowed_tests tests cli fuzz testkit ${core})
set(allowed_fuzz fuzz testkit ${core})
set(allowed_bench bench testkit ${core})
set(allowed_tools tools testkit ${core})
set(folders platform gamefiles report run cli app win32 testkit app/tests win32/tests tests fuzz bench tools)
# Every folder an include may name; a first part that is none of these (a generated
# header, a file beside the includer) is not a layer.
set(layer_names platform gamefiles report run cli app win32 testkit tests fuzz bench tools)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake needs -DROOT=folder")
endif()

set(wrong "")

# The folder of the table that holds `path` (relative to ROOT), the longest that prefixes
# it; "" when none does.
function(folder_of path out)
  set(found "")
  foreach(folder ${folders})
    string(LENGTH "${folder}" length)
    string(LENGTH "${found}" foundLength)
    if(path MATCHES "^${folder}/" AND length GREATER foundLength)
      set(found "${folder}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

get_filename_component(root "${ROOT}" ABSOLUTE)

# Top-level folders of C++ files that the table does not name.
execute_process(COMMAND git -C "${root}" rev-parse --show-toplevel
  OUTPUT_VARIABLE gitTop OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE notGit)
if(NOT notGit AND gitTop STREQUAL root)
  execute_process(COMMAND git -C "${root}" ls-files OUTPUT_VARIABLE tracked ERROR_QUIET)
  string(REGEX REPLACE "\n" ";" cppFiles "${tracked}")
  list(FILTER cppFiles INCLUDE REGEX "^[^/]+/.*\\.(h|cpp)$")
else()
  file(GLOB_RECURSE cppFiles RELATIVE "${root}" LIST_DIRECTORIES false "${root}/*.h" "${root}/*.cpp")
  list(FILTER cppFiles INCLUDE REGEX "^[^/]+/")
endif()
set(unknown "")
foreach(file ${cppFiles})
  string(REGEX REPLACE "/.*$" "" top "${file}")
  if(EXISTS "${root}/${top}/CMakeCache.txt")
    continue()  # a build folder, outside git (a tree unpacked from an archive)
  endif()
  if(NOT top IN_LIST layer_names AND NOT top IN_LIST unknown)
    list(APPEND unknown "${top}")
    string(APPEND wrong "  ${top}/ holds C++ files, but the layers' table has no row for it\n")
  endif()
endforeach()

foreach(top ${layer_names})
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/${top}/*.h" "${root}/${top}/*.cpp")
  foreach(file ${files})
    file(RELATIVE_PATH shown "${root}" "${file}")
    folder_of("${shown}" folder)
    if(NOT folder)
      continue()
    endif()
    get_filename_component(here "${file}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(included "${CMAKE_MATCH_1}")
        get_filename_component(beside "${here}/${included}" ABSOLUTE)
        if(EXISTS "${beside}" OR included MATCHES "(^|/)\\.\\./")
          set(resolved "${beside}")
        else()
          get_filename_component(resolved "${root}/${included}" ABSOLUTE)
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(included "<${CMAKE_MATCH_1}>")
        get_filename_component(resolved "${root}/${CMAKE_MATCH_1}" ABSOLUTE)
        if(NOT EXISTS "${resolved}" OR IS_DIRECTORY "${resolved}")
          continue()  # a header of the system or a library
        endif()
      else()
        continue()
      endif()
      file(RELATIVE_PATH target "${root}" "${resolved}")
      if(target MATCHES "^\\.\\./" OR NOT target MATCHES "/")
        continue()  # outside the tree, or a generated header at its top
      endif()
      string(REGEX REPLACE "/.*$" "" first "${target}")
      if(NOT first IN_LIST layer_names)
        continue()
      endif()
      if(NOT first IN_LIST allowed_${folder})
        string(REPLACE ";" ", " may "${allowed_${folder}}")
        string(APPEND wrong "  ${shown} includes ${included}: ${folder}/ may use ${may}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(wrong)
  message(FATAL_ERROR "An include crosses the layers:\n${wrong}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
