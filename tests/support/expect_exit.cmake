# Runs PROGRAM with ARGS ("|"-separated) and passes when it exits with CODE and its error output
# holds EXPECT. With XVFB_RUN set, the program runs under a virtual display; with
# LSAN_SUPPRESSIONS, the leak check ignores what that file names. Variables: PROGRAM, ARGS, CODE,
# EXPECT, XVFB_RUN and LSAN_SUPPRESSIONS (may be empty).
string(REPLACE "|" ";" args "${ARGS}")
set(display)
if(XVFB_RUN)
  set(display ${XVFB_RUN} -a -s "-screen 0 1280x720x24")
endif()
if(LSAN_SUPPRESSIONS)
  set(display ${CMAKE_COMMAND} -E env
              "LSAN_OPTIONS=suppressions=${LSAN_SUPPRESSIONS}:print_suppressions=0" ${display})
endif()
# Under load, xvfb-run's own clean-up can race its server's exit and end with 5 whatever the
# program did; that run says nothing about the program, so it is run once more.
foreach(attempt 1 2)
  execute_process(COMMAND ${display} ${PROGRAM} ${args} RESULT_VARIABLE rc ERROR_VARIABLE err
                  OUTPUT_QUIET TIMEOUT 120)
  if(NOT (XVFB_RUN AND rc EQUAL 5 AND err MATCHES "problem while cleaning up temporary directory"))
    break()
  endif()
endforeach()
if(NOT rc STREQUAL "${CODE}")
  message(FATAL_ERROR "exit status ${rc}, not ${CODE}; error output:\n${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the error output does not say \"${EXPECT}\":\n${err}")
endif()
