# Tests of the desktop host and the JNI library that need programs beyond GoogleTest.

if(TARGET test_host)
  # The host's pieces besides its main loop are tested directly.
  file(GLOB HOST_UNIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
  list(FILTER HOST_UNIT_SOURCES EXCLUDE REGEX "/(main|Host|HostEvents)\\.cpp$")
  target_sources(test_host PRIVATE ${HOST_UNIT_SOURCES})
  target_link_libraries(test_host PRIVATE ZLIB::ZLIB)
  # The asset check's tests damage copies of the generated root and run the program on a few.
  if(TARGET brambleshot)
    add_dependencies(test_host brambleshot)
    target_compile_definitions(test_host PRIVATE BRAMBLESHOT_HOST_PROGRAM="$<TARGET_FILE:brambleshot>")
  endif()
  # The audio tests encode a small MP3 of their own.
  find_library(BRAMBLESHOT_MP3LAME mp3lame)
  find_path(BRAMBLESHOT_LAME_INCLUDE lame/lame.h)
  if(BRAMBLESHOT_MP3LAME AND BRAMBLESHOT_LAME_INCLUDE)
    target_link_libraries(test_host PRIVATE ${BRAMBLESHOT_MP3LAME})
    target_compile_definitions(test_host PRIVATE BRAMBLESHOT_HAVE_LAME=1)
  endif()
endif()

# ---- the Java bridge and the library's native entries against a real Java VM ----
if(JNI_FOUND AND TARGET brambleshot_jni)
  find_package(Java COMPONENTS Development QUIET)
endif()
if(JNI_FOUND AND TARGET brambleshot_jni AND Java_JAVAC_EXECUTABLE)
  file(GLOB HOST_JAVA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/org/quillfen/*/*.java)
  set(HOST_JAVA_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/host_java_classes)
  add_custom_command(OUTPUT ${HOST_JAVA_CLASSES}/classes.stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HOST_JAVA_CLASSES}
    COMMAND ${Java_JAVAC_EXECUTABLE} -d ${HOST_JAVA_CLASSES} ${HOST_JAVA_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${HOST_JAVA_CLASSES}/classes.stamp
    DEPENDS ${HOST_JAVA_SOURCES}
    COMMENT "Compiling the Java side of the JNI tests"
    VERBATIM)
  add_custom_target(host_java_classes DEPENDS ${HOST_JAVA_CLASSES}/classes.stamp)

  file(GLOB JNI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/jni/*.cpp)
  add_executable(test_jni ${JNI_TEST_SOURCES})
  target_link_libraries(test_jni PRIVATE test_support game engine GTest::gtest GTest::gtest_main
    ${JAVA_JVM_LIBRARY} ${CMAKE_DL_LIBS})
  target_compile_definitions(test_jni PRIVATE
    BRAMBLESHOT_JAVA_CLASSES="${HOST_JAVA_CLASSES}"
    BRAMBLESHOT_JNI_LIBRARY="$<TARGET_FILE:brambleshot_jni>"
    BRAMBLESHOT_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(test_jni host_java_classes brambleshot_jni)
  bs_flags(test_jni)
  # One process: a Java VM can be created only once per process.
  add_test(NAME host_jni COMMAND test_jni)
  set_tests_properties(host_jni PROPERTIES TIMEOUT 120 ENVIRONMENT
    "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0;SDL_AUDIODRIVER=dummy")
endif()

# ---- the desktop program itself: a window under Xvfb, offscreen and scripted runs ----
if(TARGET brambleshot)
  set(HOST_RUNS ${CMAKE_CURRENT_BINARY_DIR}/host_runs)
  set(HOST_PROGRAM $<TARGET_FILE:brambleshot>)
  find_program(BRAMBLESHOT_XVFB_RUN xvfb-run)
  find_program(BRAMBLESHOT_FILE file)
  # "$1" picture, "$2" expected size text; the rest is the command to run.
  set(HOST_SHOT_CHECK "out=$1; size=$2; shift 2; mkdir -p \"$(dirname \"$out\")\" && rm -f \"$out\" && \"$@\" && ${BRAMBLESHOT_FILE} \"$out\" | grep -q \"PNG image data, $size\"")
  if(BRAMBLESHOT_XVFB_RUN AND BRAMBLESHOT_FILE)
    add_test(NAME host_window_under_xvfb
      COMMAND sh -c "${HOST_SHOT_CHECK}" sh ${HOST_RUNS}/window.png "960 x 640"
        ${BRAMBLESHOT_XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${HOST_PROGRAM} --frames 120 --screenshot ${HOST_RUNS}/window.png
        --user-dir ${HOST_RUNS}/user-window)
    # D-Bus and Mesa, loaded for the window, keep memory to the end of the process.
    # CI set: links are only recorded, so no browser starts.
    set_tests_properties(host_window_under_xvfb PROPERTIES
      ENVIRONMENT "CI=1;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0" RUN_SERIAL TRUE TIMEOUT 120)
  endif()
  if(BRAMBLESHOT_FILE)
    add_test(NAME host_headless_screenshot
      COMMAND sh -c "${HOST_SHOT_CHECK}" sh ${HOST_RUNS}/headless.png "480 x 320"
        ${HOST_PROGRAM} --headless --size 480x320 --frames 300 --screenshot ${HOST_RUNS}/headless.png
        --user-dir ${HOST_RUNS}/user-headless)
    add_test(NAME host_headless_script
      COMMAND sh -c "${HOST_SHOT_CHECK}" sh ${HOST_RUNS}/scripted.png "480 x 320"
        ${HOST_PROGRAM} --headless --size 480x320 --script ${CMAKE_CURRENT_LIST_DIR}/data/run.script
        --screenshot ${HOST_RUNS}/scripted.png --user-dir ${HOST_RUNS}/user-script)
    set_tests_properties(host_headless_screenshot host_headless_script PROPERTIES ENVIRONMENT "CI=1" TIMEOUT 120)
    # One line of figures per frame after a header naming them, ten figures a line; draw
    # calls in some, and, once the script has opened a level, its physics step.
    add_test(NAME host_headless_stats
      COMMAND sh -c "mkdir -p \"$(dirname \"$2\")\" && rm -f \"$2\" && \"$1\" --headless --size 480x320 --script \"$4\" --stats \"$2\" --user-dir \"$3\" && test $(wc -l < \"$2\") -gt 60 && head -1 \"$2\" | grep -q '^frame frame_ms update_ms physics_ms draw_ms present_ms quads culled draw_calls texture_binds$' && awk 'NR > 1 && (NF != 10 || $7 < 0 || $9 < 0) { bad = 1 } NR > 1 && $9 > 0 { drew = 1 } NR > 1 && $4 > 0 { stepped = 1 } END { exit bad || !drew || !stepped }' \"$2\""
        sh ${HOST_PROGRAM} ${HOST_RUNS}/stats.txt ${HOST_RUNS}/user-stats ${CMAKE_CURRENT_LIST_DIR}/data/open_level.script)
    set_tests_properties(host_headless_stats PROPERTIES ENVIRONMENT "CI=1" TIMEOUT 120)
  endif()
  # Without a display and without --headless: one line, and a failure status.
  add_test(NAME host_without_display
    COMMAND sh -c "mkdir -p \"$(dirname \"$2\")\"; env -u DISPLAY -u WAYLAND_DISPLAY \"$1\" 2>\"$2\"; status=$?; test $status -ne 0 && test $(wc -l < \"$2\") -eq 1"
      sh ${HOST_PROGRAM} ${HOST_RUNS}/no-display.txt)
  set_tests_properties(host_without_display PROPERTIES TIMEOUT 60)
  add_test(NAME host_help COMMAND ${HOST_PROGRAM} --help)
  set_tests_properties(host_help PROPERTIES PASS_REGULAR_EXPRESSION "--script FILE" TIMEOUT 60)
endif()

# ---- a new player's way through the menus to a won first level, by scripted touches ----
# The script follows the generated tutorial and first level; a change to either needs new timings.
find_program(BRAMBLESHOT_SQLITE3 sqlite3)
if(TARGET brambleshot AND BRAMBLESHOT_SQLITE3)
  set(PLAY_RUN ${CMAKE_CURRENT_BINARY_DIR}/host_runs/play_level1)
  add_test(NAME host_plays_to_a_won_first_level
    COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$2\" --headless --size 480x320 --user-dir \"$1/\" --script \"$3\" --screenshot \"$1/results.png\" && test \"$(\"$4\" \"$1/brambleshot.db\" 'SELECT enemies_killed FROM level WHERE id = 1')\" = 1"
      sh ${PLAY_RUN} $<TARGET_FILE:brambleshot> ${CMAKE_CURRENT_LIST_DIR}/data/play_level1.script ${BRAMBLESHOT_SQLITE3})
  set_tests_properties(host_plays_to_a_won_first_level PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;CI=1" TIMEOUT 300)
endif()

# ---- the dialogs the game draws in its window, under an X server without core fonts ----
find_program(BRAMBLESHOT_XVFB Xvfb)
find_program(BRAMBLESHOT_XDOTOOL xdotool)
find_program(BRAMBLESHOT_IMPORT import)
find_program(BRAMBLESHOT_XWININFO xwininfo)
if(TARGET brambleshot AND BRAMBLESHOT_XVFB AND BRAMBLESHOT_XDOTOOL AND BRAMBLESHOT_IMPORT AND BRAMBLESHOT_SQLITE3
   AND BRAMBLESHOT_XWININFO)
  foreach(mode save reset assets assets-with-fonts)
    add_test(NAME host_dialog_in_window_${mode}
      COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/dialog_window.sh ${mode} $<TARGET_FILE:brambleshot>
        ${CMAKE_CURRENT_BINARY_DIR}/host_runs/dialog-${mode})
    set_tests_properties(host_dialog_in_window_${mode} PROPERTIES
      ENVIRONMENT "CI=1;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120)
  endforeach()
endif()

# ---- the screen gallery: every screen at each window size, and what a player would notice ----
# One run per size (they run side by side). The phone size takes the whole tour; the others
# stop after the 1.2 demo (every band and both window shapes), which keeps ./test short. The
# lessons' demo frames must show the squirrel, the hand and the target clear of the bars.
if(TARGET brambleshot)
  add_executable(gallery_check ${CMAKE_CURRENT_LIST_DIR}/gallery/GalleryCheck.cpp)
  target_link_libraries(gallery_check PRIVATE engine)
  target_include_directories(gallery_check PRIVATE ${CMAKE_SOURCE_DIR})
  bs_flags(gallery_check)
  set(GALLERY_RUNS ${CMAKE_CURRENT_BINARY_DIR}/host_runs/gallery)
  foreach(entry "480x320|" "960x640|--until,49" "1024x768|--until,49" "2048x1536|--until,49")
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 size)
    list(GET parts 1 extra)
    string(REPLACE "," ";" extra "${extra}")
    add_test(NAME host_gallery_${size}
      COMMAND sh -c "check=$0 gallery=$1 build=$2 out=$3 size=$4; shift 4; \"$gallery\" --build \"$build\" --out \"$out\" --no-sheets \"$@\" $size && d=$out/$size && \"$check\" --flat $d && \"$check\" --results $d/11-results.png && \"$check\" --ground $d/06-tutorial-walk.png && \"$check\" --demo 40 $d/06-tutorial-walk.png $d/07-tutorial-jump.png && \"$check\" --demo 60 $d/08-throw-demo-aim.png $d/09-throw-demo-hit.png $d/12-hive-demo-aim.png $d/13-hive-demo-hit.png"
        $<TARGET_FILE:gallery_check> ${CMAKE_SOURCE_DIR}/scripts/gallery ${CMAKE_BINARY_DIR} ${GALLERY_RUNS} ${size} ${extra})
    set_tests_properties(host_gallery_${size} PROPERTIES TIMEOUT 600)
  endforeach()
endif()
