# Runs a lintara-host session on one add-in library and checks its output.
#   -DHOST=<lintara-host> -DLIB=<add-in> -DSESSION=<file> -DDRIVER=<module>
#   -DLOG=<log file> -DEXPECT=<regex;regex...> [-DEXPECT_LOG_HEX=<bytes in hex>]
# Every regex must match the output in order; the run must be clean (exit 0)
# and, when given, the log (Windows-1251) must hold those bytes.
file(REMOVE ${LOG})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env VELMOR_DRIVER=${DRIVER} LINTARA_LOG_FILE=${LOG} ${HOST} ${LIB} session ${SESSION}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintara-host ended with ${rc}")
endif()
set(rest "${out}")
foreach(re IN LISTS EXPECT)
  string(REGEX MATCH "${re}" found "${rest}")
  if(found STREQUAL "")
    message(FATAL_ERROR "not found in order: ${re}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" len)
  math(EXPR from "${at} + ${len}")
  string(SUBSTRING "${rest}" ${from} -1 rest)
endforeach()
if(DEFINED EXPECT_LOG_HEX)
  file(READ ${LOG} log HEX)
  string(TOLOWER "${EXPECT_LOG_HEX}" wanted)
  string(FIND "${log}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the log lacks the bytes ${EXPECT_LOG_HEX}")
  endif()
endif()
