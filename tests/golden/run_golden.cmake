# Plays one golden script through the simulator and compares its trace with
# the recorded one, byte for byte.
#
#   cmake -DSIM=<zorukaminan-sim> -DSCRIPT=<NAME.script> -DEXPECTED=<NAME.trace>
#         [-DACTUAL=<file to keep the trace in>] -P run_golden.cmake
#
# On a mismatch it names the first line that differs and prints both lines.

cmake_minimum_required(VERSION 3.25)

foreach(var SIM SCRIPT EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_golden.cmake: -D${var}=... is required")
  endif()
endforeach()
foreach(file "${SIM}" "${SCRIPT}" "${EXPECTED}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "run_golden.cmake: ${file} does not exist")
  endif()
endforeach()

if(NOT DEFINED ACTUAL)
  get_filename_component(name "${SCRIPT}" NAME_WE)
  set(ACTUAL "${CMAKE_CURRENT_BINARY_DIR}/${name}.actual.trace")
endif()

# The trace goes to a file, not into a variable: a file keeps every byte,
# including a trailing newline or its absence.
execute_process(
  COMMAND "${SIM}"
  INPUT_FILE "${SCRIPT}"
  OUTPUT_FILE "${ACTUAL}"
  ERROR_VARIABLE sim_err
  RESULT_VARIABLE sim_rc)
if(NOT sim_rc STREQUAL "0")
  message(FATAL_ERROR "the simulator refused ${SCRIPT} (exit ${sim_rc}):\n${sim_err}")
endif()
if(NOT sim_err STREQUAL "")
  message(FATAL_ERROR "the simulator wrote to stderr for ${SCRIPT}:\n${sim_err}")
endif()

file(SHA256 "${EXPECTED}" expected_hash)
file(SHA256 "${ACTUAL}" actual_hash)
if(expected_hash STREQUAL actual_hash)
  return()
endif()

# They differ: find the first line that does. Lines are read raw; semicolons
# and square brackets in a trace would upset a CMake list, so each line is
# read on its own by offset instead.
file(READ "${EXPECTED}" expected_text)
file(READ "${ACTUAL}" actual_text)
string(LENGTH "${expected_text}" expected_len)
string(LENGTH "${actual_text}" actual_len)

set(line 1)
set(expected_pos 0)
set(actual_pos 0)
while(TRUE)
  # The next line of each text, without its newline; <end> past the last one.
  foreach(which expected actual)
    if(${which}_pos GREATER_EQUAL ${which}_len)
      set(${which}_line "<end of trace>")
      set(${which}_next ${${which}_pos})
    else()
      string(SUBSTRING "${${which}_text}" ${${which}_pos} -1 rest)
      string(FIND "${rest}" "\n" nl)
      if(nl EQUAL -1)
        set(${which}_line "${rest}")
        set(${which}_line "${${which}_line}<no newline at end>")
        set(${which}_next ${${which}_len})
      else()
        string(SUBSTRING "${rest}" 0 ${nl} ${which}_line)
        math(EXPR ${which}_next "${${which}_pos} + ${nl} + 1")
      endif()
    endif()
  endforeach()
  if(NOT expected_line STREQUAL actual_line)
    # NOTICE prints the lines as they are; an error message would be rewrapped.
    message(NOTICE
      "trace of ${SCRIPT} differs from ${EXPECTED} at line ${line}\n"
      "expected: ${expected_line}\n"
      "actual:   ${actual_line}\n"
      "(whole actual trace kept in ${ACTUAL})")
    message(FATAL_ERROR "golden trace mismatch at line ${line}")
  endif()
  if(expected_pos GREATER_EQUAL expected_len AND actual_pos GREATER_EQUAL actual_len)
    # Same lines throughout yet different bytes (a stray carriage return
    # would be caught above, so this is unlikely), still a failure.
    message(FATAL_ERROR "trace of ${SCRIPT} differs from ${EXPECTED} in bytes that are not lines")
  endif()
  set(expected_pos ${expected_next})
  set(actual_pos ${actual_next})
  math(EXPR line "${line} + 1")
endwhile()
