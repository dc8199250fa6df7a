# Fills OUT/seeds/<target>/ with every seed and OUT/smoke-seeds/<target>/ with a spread of
# a few. Run with -DASSETS= -DOUT= -DSCRIPTS= -DSTORE_SEED=.
set(BS_SMOKE_SEEDS 8)

# Copies `files` into seeds/<target> and every n-th of them into smoke-seeds/<target>.
function(bs_seed target)
  set(files ${ARGN})
  list(LENGTH files count)
  file(REMOVE_RECURSE ${OUT}/seeds/${target} ${OUT}/smoke-seeds/${target})
  file(MAKE_DIRECTORY ${OUT}/seeds/${target} ${OUT}/smoke-seeds/${target})
  if(count EQUAL 0)
    message(FATAL_ERROR "no seeds for ${target} (is ${ASSETS} the generated asset root?)")
  endif()
  math(EXPR step "(${count} + ${BS_SMOKE_SEEDS} - 1) / ${BS_SMOKE_SEEDS}")
  set(i 0)
  foreach(f ${files})
    # Names from the path keep equal base names of different folders apart.
    file(RELATIVE_PATH rel ${ASSETS} ${f})
    string(REGEX REPLACE "[/.]" "_" flat ${rel})
    file(COPY_FILE ${f} ${OUT}/seeds/${target}/${flat})
    math(EXPR pick "${i} % ${step}")
    if(pick EQUAL 0)
      file(COPY_FILE ${f} ${OUT}/smoke-seeds/${target}/${flat})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
endfunction()

file(GLOB_RECURSE levels ${ASSETS}/Adventures/*.xml)
list(SORT levels COMPARE NATURAL)
bs_seed(level ${levels})
bs_seed(level_play ${levels})

file(GLOB_RECURSE plists ${ASSETS}/*.plist)
list(SORT plists)
bs_seed(plist ${plists})

# Small pictures only: mutations of large ones spend their time in zlib.
file(GLOB_RECURSE pictures ${ASSETS}/*.png)
list(SORT pictures)
set(small "")
foreach(p ${pictures})
  file(SIZE ${p} size)
  if(size LESS 4096)
    list(APPEND small ${p})
  endif()
endforeach()
bs_seed(png ${small})

file(GLOB_RECURSE fonts ${ASSETS}/*.fnt)
list(SORT fonts)
bs_seed(font ${fonts})

set(scripts ${SCRIPTS})
list(SORT scripts)
# Script seeds live outside the asset root; name them by their file name.
file(REMOVE_RECURSE ${OUT}/seeds/script ${OUT}/smoke-seeds/script)
file(MAKE_DIRECTORY ${OUT}/seeds/script ${OUT}/smoke-seeds/script)
foreach(s ${scripts})
  get_filename_component(name ${s} NAME)
  file(COPY_FILE ${s} ${OUT}/seeds/script/${name})
  file(COPY_FILE ${s} ${OUT}/smoke-seeds/script/${name})
endforeach()

file(REMOVE_RECURSE ${OUT}/seeds/store ${OUT}/smoke-seeds/store)
file(MAKE_DIRECTORY ${OUT}/seeds/store ${OUT}/smoke-seeds/store)
execute_process(COMMAND ${STORE_SEED} ${OUT}/seeds/store/brambleshot.db RESULT_VARIABLE status
  OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the store seed could not be written")
endif()
file(COPY_FILE ${OUT}/seeds/store/brambleshot.db ${OUT}/smoke-seeds/store/brambleshot.db)
