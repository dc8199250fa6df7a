# The asset tools' tests: the level checker over every generated level and over broken
# fixtures (each must fail with its own fault), and the gtest checks of the generated root.

set(BS_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(BS_LEVEL_FIXTURES ${CMAKE_CURRENT_SOURCE_DIR}/tools/data/levels)

if(TARGET test_tools)
  file(GLOB BS_BOT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/levelbot/*.cpp)
  list(REMOVE_ITEM BS_BOT_SOURCES ${CMAKE_SOURCE_DIR}/tools/levelbot/main.cpp)
  if(TARGET generated_assets)
    add_dependencies(test_tools generated_assets asset_gen level_check)
  endif()
  # The checker's rules and the generator's file output are tested directly as well, and the
  # level bot plays in process.
  target_sources(test_tools PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/checker/LevelRules.cpp
    ${CMAKE_SOURCE_DIR}/tools/gen/content_Util.cpp
    ${BS_BOT_SOURCES})
  # The picture tests (ArtTest) call the art generator's drawing code directly, and let go
  # of cairo's font caches through fontconfig.
  file(GLOB BS_ART_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tools/gen/Art*.cpp ${CMAKE_SOURCE_DIR}/tools/gen/art_*.cpp)
  if(BS_ART_SOURCES)
    pkg_check_modules(BS_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
    target_sources(test_tools PRIVATE ${BS_ART_SOURCES})
    target_link_libraries(test_tools PRIVATE PkgConfig::BS_TEST_CAIRO)
  endif()
  target_compile_definitions(test_tools PRIVATE
    BRAMBLESHOT_ASSET_GEN="$<TARGET_FILE:asset_gen>"
    BRAMBLESHOT_LEVEL_CHECK="$<TARGET_FILE:level_check>"
    BRAMBLESHOT_ASSETS_DIR="${BS_ASSETS_DIR}"
    BRAMBLESHOT_LEVEL_ROUTES="${CMAKE_BINARY_DIR}/level-routes")
endif()

if(TARGET level_check)
  add_test(NAME level_check_generated_levels
    COMMAND level_check --assets ${BS_ASSETS_DIR} ${BS_ASSETS_DIR}/Adventures)
  add_test(NAME level_check_accepts_good_fixture
    COMMAND level_check --assets ${BS_ASSETS_DIR} ${BS_LEVEL_FIXTURES}/good/level7.xml)
  set_tests_properties(level_check_generated_levels level_check_accepts_good_fixture PROPERTIES TIMEOUT 60)

  # fixture folder | the fault the checker must name (grep pattern) | extra arguments, comma-separated
  set(BS_BROKEN_LEVELS
    "wrong_number|level number 8 does not match"
    "wrong_next|next is 9, expected 8"
    "element_before_level|<acorn> before the level element"
    "block_without_branch|<block> without a branch"
    "bad_tag|tag 21 is not 2, 22 or 23"
    "flipped_key|<key> is flipped"
    "no_key|0 keys (one to three needed)"
    "under_hud|<acorn> at .* lies under the HUD's heart.png at 480 x 320"
    "bird_patrol_out_of_reach|<bird> at .*: its patrol (.*) cannot be hit"
    "outside_level|outside the level"
    "unreachable_key|the key at .* out of the squirrel's reach"
    "unreachable_golden|the golden acorn at .* out of the squirrel's reach"
    "broken_xml|XML error"
    "empty|empty file"
    "missing_picture|Cloud9.png.* missing in|--assets,${BS_ASSETS_DIR}")
  foreach(entry ${BS_BROKEN_LEVELS})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 fault)
    list(LENGTH parts n)
    set(extra "")
    if(n GREATER 2)
      list(GET parts 2 extra)
      string(REPLACE "," ";" extra "${extra}")
    endif()
    # Exit status 1 (not a crash) and the fault named.
    add_test(NAME level_check_rejects_${name}
      COMMAND sh -c "out=$(\"$0\" \"$@\"); rc=$?; printf '%s\\n' \"$out\"; [ $rc -eq 1 ] && printf '%s\\n' \"$out\" | grep -q -- \"$BS_FAULT\""
              $<TARGET_FILE:level_check> ${extra} ${BS_LEVEL_FIXTURES}/${name}/level7.xml)
    set_tests_properties(level_check_rejects_${name} PROPERTIES ENVIRONMENT "BS_FAULT=${fault}" TIMEOUT 60)
  endforeach()
endif()
