# Runs the desktop game for FRAMES frames under a virtual display with --gl-debug, with its data
# directory and preferences in OUT, then checks that no GL error was raised, the preferences
# file was made and the screenshot shows the game, with PROBES ("|"-separated screenshot-check
# probes, may be empty). Variables: XVFB_RUN, GAME, CHECK, CONTENT, SCENE (may be empty), FRAMES,
# OUT, PROBES.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(args --content ${CONTENT} --frames ${FRAMES} --screenshot ${OUT}/shot.png --prefs ${OUT}/prefs.db
         --gl-debug)
if(SCENE)
  list(APPEND args --scene ${SCENE})
endif()
# Under the sanitizers the display libraries SDL loads and unloads leave small allocations behind
# at exit that cannot be told apart from ours, so leak checking is off for the window; every
# other check stays on.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${OUT}/data XDG_CONFIG_HOME=${OUT}/config
                        XDG_STATE_HOME=${OUT}/state
                        "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0"
                        ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${GAME} ${args}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "campaign exited with ${rc}")
endif()
if(NOT EXISTS ${OUT}/prefs.db)
  message(FATAL_ERROR "no preferences file at ${OUT}/prefs.db")
endif()
string(REPLACE "|" ";" probes "${PROBES}")
execute_process(COMMAND ${CHECK} ${OUT}/shot.png 16 ${probes} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the screenshot ${OUT}/shot.png does not show the game")
endif()
