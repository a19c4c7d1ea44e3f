# Runs the picture (or model) script into OUT and requires every file it writes that matches
# FILES (default *.png) to be byte for byte the one under SHIPPED. Variables: PYTHON, SCRIPT,
# SHIPPED, OUT, FILES, and ARGS ("|"-separated) after OUT: what the script is to make, where
# making all of it would take too long.
file(REMOVE_RECURSE ${OUT})
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${OUT} ${ARGS} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed with ${rc}")
endif()
if(NOT FILES)
  set(FILES *.png)
endif()
file(GLOB_RECURSE made RELATIVE ${OUT} ${OUT}/${FILES})
list(LENGTH made count)
if(count EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} wrote no pictures")
endif()
foreach(f ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${f} ${SHIPPED}/${f}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${SHIPPED}/${f} is not what ${SCRIPT} makes: run it")
  endif()
endforeach()
