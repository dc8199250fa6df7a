# Build-time tools: the asset generator, the level checker, and the generated asset root.
# Both tools run during the build, so they are optimised and carry no sanitizers.

set(BS_LEVEL_RULES ${CMAKE_CURRENT_SOURCE_DIR}/checker/LevelRules.cpp)
list(REMOVE_ITEM GEN_SOURCES ${BS_LEVEL_RULES})
set(BS_CHECK_MAIN_SOURCES ${CHECK_SOURCES})

function(bs_tool_flags target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -O2 -Wall -Wextra)
  if(BRAMBLESHOT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # The sanitizer link options set for the whole tree do not belong here.
  set_property(TARGET ${target} PROPERTY LINK_OPTIONS "")
endfunction()

# The manifest's format is shared with the host, which checks the root against it.
add_executable(asset_gen ${GEN_SOURCES} ${BS_LEVEL_RULES} ${CMAKE_SOURCE_DIR}/host/AssetManifest.cpp)
target_link_libraries(asset_gen PRIVATE PkgConfig::CAIRO PkgConfig::FREETYPE ${MP3LAME_LIB} PNG::PNG
  LibXml2::LibXml2 ZLIB::ZLIB)
bs_tool_flags(asset_gen)

add_executable(level_check ${BS_CHECK_MAIN_SOURCES})
target_link_libraries(level_check PRIVATE LibXml2::LibXml2)
bs_tool_flags(level_check)

# The asset root, regenerated whenever the generator changes.
set(BS_ASSET_ROOT ${CMAKE_BINARY_DIR}/assets)
set(BS_ASSET_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
set(BS_CONTACT_SHEET ${CMAKE_BINARY_DIR}/assets-contact/IPad.png)
add_custom_command(
  OUTPUT ${BS_ASSET_STAMP} ${BS_CONTACT_SHEET}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${BS_ASSET_ROOT} ${BS_LEVEL_ROUTES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets-contact
  COMMAND $<TARGET_FILE:asset_gen> --out ${BS_ASSET_ROOT} --contact-sheet IPad ${BS_CONTACT_SHEET} --routes ${BS_LEVEL_ROUTES}
  COMMAND ${CMAKE_COMMAND} -E touch ${BS_ASSET_STAMP}
  DEPENDS asset_gen
  COMMENT "Generating the asset root in ${BS_ASSET_ROOT}"
  VERBATIM)
add_custom_target(generated_assets ALL DEPENDS ${BS_ASSET_STAMP})

target_compile_definitions(engine PUBLIC BRAMBLESHOT_DEFAULT_ASSETS="${BS_ASSET_ROOT}")
