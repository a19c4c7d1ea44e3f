# Runs the desktop game for FRAMES frames under a virtual display with --gl-debug, with its data
# directory and preferences in OUT, then checks that no GL error was raised, the preferences
# file was made and the screenshot shows the game, with PROBES ("|"-separated screenshot-check
# probes, may be empty). With FINISHED set, the last frame's UI report must show a finished look:
# no outline rectangle drawn and no advert strip ("Advert N" / "广告 N"). With FRAMES2, a second
# run of that many frames first writes OUT/shot2.png, for probes that compare the two frames.
# Variables: XVFB_RUN, GAME, CHECK, CONTENT, SCENE (may be empty), FRAMES, FRAMES2, OUT, PROBES,
# FINISHED, TIMEDEMO (the scene opened as a time demo, which closes a level's briefing after a
# second, so the frame shows play).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# Under the sanitizers the window is leak-checked too: lsan.supp names the outside libraries
# (the session bus, the GL driver) whose own allocations outlive the run, and any other leak
# fails it.
function(run_game frames shot report)
  set(args --content ${CONTENT} --frames ${frames} --screenshot ${shot} --prefs ${OUT}/prefs.db
           --gl-debug)
  if(SCENE AND TIMEDEMO)
    list(APPEND args --timedemo ${SCENE})
  elseif(SCENE)
    list(APPEND args --scene ${SCENE})
  endif()
  if(report)
    list(APPEND args --ui-report ${OUT}/ui.json)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${OUT}/data
                          XDG_CONFIG_HOME=${OUT}/config XDG_STATE_HOME=${OUT}/state
                          "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=1"
                        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
                          ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${GAME} ${args}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaign exited with ${rc}")
  endif()
endfunction()
if(FRAMES2)
  run_game(${FRAMES2} ${OUT}/shot2.png OFF)
endif()
run_game(${FRAMES} ${OUT}/shot.png "${FINISHED}")
if(NOT EXISTS ${OUT}/prefs.db)
  message(FATAL_ERROR "no preferences file at ${OUT}/prefs.db")
endif()
if(FINISHED)
  file(READ ${OUT}/ui.json report)
  string(JSON outlines GET "${report}" outlines)
  if(NOT outlines EQUAL 0)
    message(FATAL_ERROR "the UI drew ${outlines} outline rectangles")
  endif()
  string(JSON count LENGTH "${report}" texts)
  if(count EQUAL 0)
    message(FATAL_ERROR "the UI report lists no text: the screen is not the one meant")
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON text GET "${report}" texts ${i})
    if(text MATCHES "^(Advert|广告) [0-9]+$")
      message(FATAL_ERROR "an advert strip shows: \"${text}\"")
    endif()
  endforeach()
endif()
string(REPLACE "|" ";" probes "${PROBES}")
execute_process(COMMAND ${CHECK} ${OUT}/shot.png 16 ${probes} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the screenshot ${OUT}/shot.png does not show the game")
endif()
