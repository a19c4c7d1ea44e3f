# The light fixture in a content folder of its own (OUT) whose bake is missing, or is the bytes
# BAD: the window runs it under a virtual display with --gl-debug, exits cleanly, and says so in
# exactly one line naming REASON (the scene is lit unbaked). Variables: XVFB_RUN, GAME, SCENES
# (the fixture folder), OUT, BAD (may be empty), REASON.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/content/scenes)
foreach(part materials resources templates)
  file(CREATE_LINK ${SCENES}/${part} ${OUT}/content/${part} SYMBOLIC)
endforeach()
file(WRITE ${OUT}/content/scenes.json "{\"scenes\": [\"lightlevel\"]}")
file(COPY ${SCENES}/scenes/lightlevel.json DESTINATION ${OUT}/content/scenes)
if(BAD)
  file(WRITE ${OUT}/content/scenes/lightlevel.light "${BAD}")
endif()
# Under the sanitizers the window is leak-checked as the screenshot tests check it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${OUT}/data
                        XDG_CONFIG_HOME=${OUT}/config XDG_STATE_HOME=${OUT}/state
                        "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=1"
                        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
                        ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${GAME} --content
                        ${OUT}/content --scene lightlevel --frames 30 --prefs ${OUT}/prefs.db
                        --no-sound --gl-debug
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "campaign exited with ${rc}:\n${err}")
endif()
# Counted by their start: the line itself holds a semicolon, which a CMake list would split at.
string(REGEX MATCHALL "(^|\n)light: " starts "${err}")
list(LENGTH starts count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} lines about the baked light, not one:\n${err}")
endif()
string(REGEX MATCH "(^|\n)light: [^\n]*" line "${err}")
string(FIND "${line}" "${REASON}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the line does not say \"${REASON}\": ${line}")
endif()
