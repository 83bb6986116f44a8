# Run after a long test program is built: lists its test functions and data rows
# (QtTest's -datatags) and writes one CTest test per row, each with a home of its own,
# so that the parallel run is not held up by one program running its rows one by one.
# Input: PROGRAM, TARGET, HOME (the program's test home), OUT (the file to write),
# TIMEOUT, ENV (the environment list without HOME and the XDG folders), FRESH (the script
# that empties a row's home before each run).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          HOME=${HOME} TMPDIR=${HOME}/tmp XDG_RUNTIME_DIR=${HOME}/run ${PROGRAM} -datatags
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} -datatags falhou (${rc})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(body "")
set(n 0)
foreach(line IN LISTS lines)
  # "Class function tag": the class and function hold no blanks, the tag may.
  if(NOT line MATCHES "^([^ ]+) ([^ ]+)( (.*))?$")
    continue()
  endif()
  set(function "${CMAKE_MATCH_2}")
  set(tag "${CMAKE_MATCH_4}")
  if(tag STREQUAL "")
    set(arg "${function}")
  else()
    set(arg "${function}:${tag}")
  endif()
  math(EXPR n "${n} + 1")
  set(home "${HOME}/row${n}")
  file(MAKE_DIRECTORY "${home}/tmp" "${home}/run")
  file(CHMOD "${home}/run" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(name "${TARGET}:${arg}")
  string(APPEND body "add_test([==[${name}]==] /bin/sh [==[${FRESH}]==] [==[${PROGRAM}]==] [==[${arg}]==])\n")
  string(APPEND body "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${ENV};HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_RUNTIME_DIR=${home}/run;TMPDIR=${home}/tmp]==])\n")
endforeach()
if(n EQUAL 0)
  message(FATAL_ERROR "${TARGET} não listou nenhum teste")
endif()
file(WRITE "${OUT}" "${body}")
