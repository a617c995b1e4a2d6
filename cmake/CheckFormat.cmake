# Fails, listing each file, when a C++ file under ROOT differs from what the committed
# .clang-format makes of it.
#   cmake -DROOT=<tree> -DSTYLE=<.clang-format> [-DFORMATTER=<clang-format>] -P CheckFormat.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT FORMATTER)
  find_program(FORMATTER clang-format)
endif()
if(NOT FORMATTER)
  message(FATAL_ERROR "format: clang-format is not installed (scripts/deps.sh installs it)")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${ROOT}/*.cpp ${ROOT}/*.h)
list(FILTER files EXCLUDE REGEX "^${ROOT}/(build|\\.cache)/")
# One run over every file; each difference is reported as "<file>:<line>:<col>: error: ...".
execute_process(COMMAND ${FORMATTER} --style=file:${STYLE} --dry-run --Werror ${files}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE report)
set(bad "")
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "[^\n]*:[0-9]+:[0-9]+: error:" hits "${report}")
  foreach(h IN LISTS hits)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error:$" "" f "${h}")
    file(RELATIVE_PATH rel ${ROOT} ${f})
    list(APPEND bad ${rel})
  endforeach()
  list(REMOVE_DUPLICATES bad)
  if(NOT bad)
    message(FATAL_ERROR "format: clang-format failed:\n${report}")
  endif()
endif()
if(bad)
  list(JOIN bad "\n  " shown)
  message(FATAL_ERROR "format: not formatted (run clang-format -i on them):\n  ${shown}")
endif()
list(LENGTH files n)
message(STATUS "format: ${n} files formatted")
