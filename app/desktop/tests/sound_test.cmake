# Runs the desktop game for FRAMES frames under a virtual display with its sound mixed into a
# WAV file, then checks the level of the file from FROM seconds on is at least MIN_DB (dBFS).
# Variables: XVFB_RUN, GAME, LEVELS, CONTENT, SCENE (may be empty), FRAMES, FROM, MIN_DB, OUT.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(args --content ${CONTENT} --frames ${FRAMES} --sound-out ${OUT}/sound.wav --prefs ${OUT}/prefs.db)
if(SCENE)
  list(APPEND args --scene ${SCENE})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${OUT}/data XDG_CONFIG_HOME=${OUT}/config
                        XDG_STATE_HOME=${OUT}/state
                        "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=1"
                        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
                        ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${GAME} ${args}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "campaign exited with ${rc}")
endif()
execute_process(COMMAND ${LEVELS} ${OUT}/sound.wav --from ${FROM} --min-db ${MIN_DB} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the sound in ${OUT}/sound.wav is too quiet")
endif()
