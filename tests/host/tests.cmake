# Tests of the desktop host and the JNI library that need programs beyond GoogleTest.

# The audio tests encode a small MP3 of their own.
if(TARGET test_host)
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
  set_tests_properties(host_jni PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0;SDL_AUDIODRIVER=dummy")
endif()
