# Plays each scenario under SCENARIOS that puts the game on Android (`host platform android`)
# on the scripted host and on the Java host (through JNI), and fails unless both runs pass and
# write the same, non-empty trace: the game cannot tell the hosts apart. Scenarios that remove
# or change host methods are left out; the Java host's class cannot change.
# Called by ctest with RUNNER, JAR, CONTENT, SCENARIOS (a folder) and OUT set.
file(MAKE_DIRECTORY ${OUT})
file(GLOB_RECURSE all ${SCENARIOS}/*.scn)
list(SORT all)
set(played 0)
foreach(scenario ${all})
  file(READ ${scenario} text)
  if(NOT text MATCHES "(^|\n)host platform android" OR text MATCHES "(^|\n)host (remove|method) ")
    continue()
  endif()
  math(EXPR played "${played} + 1")
  file(RELATIVE_PATH name ${SCENARIOS} ${scenario})
  string(REGEX REPLACE "[/.]" "_" name ${name})
  foreach(host scripted jvm)
    execute_process(COMMAND ${RUNNER} --content ${CONTENT} --scenario ${scenario} --host ${host}
                            --classpath ${JAR} --trace ${OUT}/${name}-${host}.jsonl
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${scenario} on the ${host} host exited with ${rc}:\n${err}")
    endif()
  endforeach()
  file(SIZE ${OUT}/${name}-scripted.jsonl size)
  if(size EQUAL 0)
    message(FATAL_ERROR "the trace of ${scenario} is empty")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}-scripted.jsonl
                          ${OUT}/${name}-jvm.jsonl RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    # Show where they part (the lines as CMake lists see them; the files are the evidence).
    file(STRINGS ${OUT}/${name}-scripted.jsonl scripted ENCODING UTF-8)
    file(STRINGS ${OUT}/${name}-jvm.jsonl jvm ENCODING UTF-8)
    foreach(line IN ZIP_LISTS scripted jvm)
      if(NOT line_0 STREQUAL line_1)
        message(FATAL_ERROR "${scenario}: the traces differ (${OUT}/${name}-*.jsonl)\n"
                            "  scripted: ${line_0}\n  jvm:      ${line_1}")
      endif()
    endforeach()
    message(FATAL_ERROR "${scenario}: the traces differ (${OUT}/${name}-*.jsonl)")
  endif()
  message(STATUS "${scenario}: the same trace on both hosts (${size} bytes)")
endforeach()
if(played EQUAL 0)
  message(FATAL_ERROR "no scenario under ${SCENARIOS} puts the game on Android")
endif()
message(STATUS "${played} scenarios, the same trace on both hosts")
