# Runs a lintara-host session on one add-in library and checks its output.
#   -DHOST=<lintara-host> -DLIB=<add-in> -DSESSION=<file> -DDRIVER=<driver module>
#   -DLOG=<log file> -DEXPECT=<regex;regex...> [-DLOG_HEX=<hex>]
#   [-DSTATE=<state folder of the emulated register, emptied first>]
#   [-DFAIL_CREATE=<classes>] [-DTAPE=<register name> -DTAPE_HEX=<hex;hex...>]
# Every regex must match the output in order and the run must be clean (exit
# 0); the log (UTF-8) must hold the LOG_HEX bytes, the tape of the
# register each TAPE_HEX.
file(REMOVE ${LOG})
set(env VELMOR_DRIVER=${DRIVER} LINTARA_LOG_FILE=${LOG})
if(DEFINED STATE)
  file(REMOVE_RECURSE ${STATE})
  file(MAKE_DIRECTORY ${STATE})
  list(APPEND env VELMOR_STATE_DIR=${STATE})
endif()
if(DEFINED FAIL_CREATE)
  list(APPEND env VELMOR_EMU_FAIL_CREATE=${FAIL_CREATE})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=VELMOR_EMU_SCRIPT --unset=VELMOR_EMU_FRESH_FN ${env}
          ${HOST} ${LIB} session ${SESSION}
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
if(DEFINED TAPE)
  set(tape_file ${STATE}/tape-${TAPE}.txt)
  if(NOT EXISTS ${tape_file})
    message(FATAL_ERROR "the register ${TAPE} printed nothing")
  endif()
  file(READ ${tape_file} tape HEX)
  foreach(hex IN LISTS TAPE_HEX)
    string(TOLOWER "${hex}" wanted)
    string(FIND "${tape}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the tape of ${TAPE} lacks the bytes ${hex}")
    endif()
  endforeach()
endif()
if(DEFINED LOG_HEX)
  file(READ ${LOG} log HEX)
  string(TOLOWER "${LOG_HEX}" wanted)
  string(FIND "${log}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the log lacks the bytes ${LOG_HEX}")
  endif()
endif()
