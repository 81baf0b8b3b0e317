# Checks every quoted #include of the tree against the layers: a folder's files may
# include their own folder's headers and those of the folders its row names, nothing
# else. Run by `cmake --build` (the target check_layers) and by a test on a tree of its
# own: cmake -DROOT=folder [-DSTAMP=file] -P check_layers.cmake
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
foreach(folder ${folders})
  file(GLOB files LIST_DIRECTORIES false "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      if(NOT included MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*$" "" first "${included}")
      if(NOT first IN_LIST layer_names)
        continue()
      endif()
      if(NOT first IN_LIST allowed_${folder})
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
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
