# Plays each scenario twice with the same seed and fails unless both traces are byte-identical
# and not empty. Called by ctest with RUNNER, CONTENT, SCENARIOS ("a.scn|b.scn") and OUT set.
file(MAKE_DIRECTORY ${OUT})
string(REPLACE "|" ";" scenarios "${SCENARIOS}")
set(n 0)
foreach(scenario ${scenarios})
  math(EXPR n "${n} + 1")
  foreach(run a b)
    execute_process(COMMAND ${RUNNER} --content ${CONTENT} --scenario ${scenario} --seed 7
                            --trace ${OUT}/${n}-${run}.jsonl
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "run ${run} of ${scenario} exited with ${rc}")
    endif()
  endforeach()
  file(SIZE ${OUT}/${n}-a.jsonl size)
  if(size EQUAL 0)
    message(FATAL_ERROR "the trace of ${scenario} is empty")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${n}-a.jsonl ${OUT}/${n}-b.jsonl
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "two runs of ${scenario} with the same seed gave different traces")
  endif()
endforeach()
