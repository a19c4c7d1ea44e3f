# A player's first runs: with no display the game says so in one line and exits with 2; under a
# display with no settings yet it speaks the locale's language (the game's stored "lang", read
# back by the runner) and leaves its log in the state folder.
# Variables: XVFB_RUN, GAME, RUNNER, CONTENT, OUT.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=SDL_VIDEODRIVER XDG_STATE_HOME=${OUT}/none ${GAME} --content ${CONTENT}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 20)
string(REGEX MATCHALL "\n" lines "${err}")
list(LENGTH lines count)
if(NOT rc EQUAL 2 OR NOT count EQUAL 1 OR NOT err MATCHES "no display")
  message(FATAL_ERROR "without a display: exit ${rc}, expected 2 and one line; said:\n${err}${out}")
endif()

foreach(case "en_US.UTF-8|en" "zh_CN.UTF-8|zh")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 locale)
  list(GET parts 1 expected)
  set(dir ${OUT}/${expected})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LC_MESSAGES LANG=${locale}
                          XDG_DATA_HOME=${dir}/data XDG_CONFIG_HOME=${dir}/config
                          XDG_STATE_HOME=${dir}/state "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=1"
                        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
                          ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${GAME} --content ${CONTENT}
                          --frames 30 --no-sound --prefs ${dir}/prefs.db
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "LANG=${locale}: campaign exited with ${rc}")
  endif()
  file(WRITE ${dir}/lang.scn "expect pref lang \"${expected}\"\n")
  execute_process(COMMAND ${RUNNER} --content ${CONTENT} --prefs ${dir}/prefs.db
                          --scenario ${dir}/lang.scn RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "LANG=${locale}: the game did not start in \"${expected}\": ${err}")
  endif()
  file(GLOB logs ${dir}/state/campaign/campaign-*.log)
  if(NOT logs)
    message(FATAL_ERROR "LANG=${locale}: no log in ${dir}/state/campaign")
  endif()
endforeach()
