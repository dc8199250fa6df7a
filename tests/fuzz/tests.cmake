# The fuzz targets, built by clang in a tree of their own inside this one, and run briefly:
# a short fuzzing run of each from a few seeds, and a replay of every input that once made
# one fail (tests/fuzz/<target>/).
find_program(BRAMBLESHOT_CLANG clang)
find_program(BRAMBLESHOT_CLANGXX clang++)
set(BS_FUZZ_TARGET_NAMES level level_play plist png font store script)
if(BRAMBLESHOT_CLANG AND BRAMBLESHOT_CLANGXX AND TARGET generated_assets)
  include(ExternalProject)
  set(BS_FUZZ_TREE ${CMAKE_BINARY_DIR}/fuzz)
  ExternalProject_Add(fuzz_targets
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${BS_FUZZ_TREE}
    PREFIX ${CMAKE_BINARY_DIR}/fuzz-prefix
    CMAKE_ARGS -DCMAKE_C_COMPILER=${BRAMBLESHOT_CLANG} -DCMAKE_CXX_COMPILER=${BRAMBLESHOT_CLANGXX}
      -DCMAKE_BUILD_TYPE=Debug -DBRAMBLESHOT_FUZZ=ON -DBRAMBLESHOT_WERROR=${BRAMBLESHOT_WERROR}
      -DBRAMBLESHOT_FUZZ_ASSETS=${CMAKE_BINARY_DIR}/assets
    # Sources change without the outer tree knowing: let the inner build decide.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    DEPENDS generated_assets)

  # "$1" program, "$2" seconds, "$3" work folder, "$4" seeds, "$5" dictionary (may be empty).
  set(BS_FUZZ_SMOKE "rm -rf \"$3\" && mkdir -p \"$3/corpus\" \"$3/crashes\" && exec \"$1\" -max_total_time=$2 -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix=\"$3/crashes/\" \${5:+-dict=\"$5\"} \"$3/corpus\" \"$4\"")
  foreach(name ${BS_FUZZ_TARGET_NAMES})
    string(REGEX REPLACE "_play$" "" dict_name ${name})
    set(dict ${CMAKE_SOURCE_DIR}/fuzz/${dict_name}.dict)
    if(NOT EXISTS ${dict})
      set(dict "")
    endif()
    add_test(NAME fuzz_smoke_${name}
      COMMAND sh -c "${BS_FUZZ_SMOKE}" sh ${BS_FUZZ_TREE}/fuzz/fuzz_${name} 10
        ${CMAKE_BINARY_DIR}/fuzz-runs/${name} ${BS_FUZZ_TREE}/smoke-seeds/${name} "${dict}")
    set_tests_properties(fuzz_smoke_${name} PROPERTIES TIMEOUT 120 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
    if(IS_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/${name})
      add_test(NAME fuzz_replay_${name}
        COMMAND ${BS_FUZZ_TREE}/fuzz/fuzz_${name} -runs=0 -rss_limit_mb=2048 -malloc_limit_mb=512
          ${CMAKE_CURRENT_LIST_DIR}/${name})
      set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 120 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
    endif()
  endforeach()
else()
  message(WARNING "clang or clang++ not found: the fuzz targets are not built (scripts/install-deps installs them)")
endif()
