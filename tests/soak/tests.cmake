# A shorter long session under the sanitizers: fresh start, won first level, then rounds of
# level 2, pause, restart, pause, level menu, settings and adventure menu, without drawing.
# It passes when the program ends cleanly (no sanitizer report) and the store holds the
# won level and every load of level 2. scripts/soak runs the long one.
find_program(BRAMBLESHOT_SQLITE3 sqlite3)
if(TARGET brambleshot AND BRAMBLESHOT_SQLITE3)
  set(SOAK_RUN ${CMAKE_BINARY_DIR}/tests/host_runs/soak)
  set(SOAK_ROUNDS 8)
  add_test(NAME host_soak_short
    COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1/user\" && \"$3\" --compose $4 > \"$1/soak.script\" && \"$2\" --headless --no-render --size 480x320 --user-dir \"$1/user/\" --script \"$1/soak.script\" && SQLITE3=\"$5\" \"$3\" --check \"$1/user/brambleshot.db\" $4"
      sh ${SOAK_RUN} $<TARGET_FILE:brambleshot> ${CMAKE_SOURCE_DIR}/scripts/soak ${SOAK_ROUNDS} ${BRAMBLESHOT_SQLITE3})
  set_tests_properties(host_soak_short PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;CI=1" TIMEOUT 300)
endif()
