# libFuzzer targets, built only with RATEMARK_FUZZ=ON and clang. Each
# name_fuzz.cpp sits beside the code it drives; its seeds are in
# tests/fuzz/<name>/. Everything is instrumented for coverage and built with
# the address and undefined-behaviour sanitizers, so a finding in any
# library shows.
if(NOT RATEMARK_FUZZ)
  function(ratemark_fuzz_targets library)
  endfunction()
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "RATEMARK_FUZZ needs clang (libFuzzer); configure with CXX=clang++-14")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

add_custom_target(fuzzers)
set(RATEMARK_FUZZ_SECONDS 3 CACHE STRING "Seconds each fuzz target runs as a ctest test")
set(RATEMARK_FUZZ_SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz)

# A test run starts from the seeds in the source tree and puts what it finds
# in the build tree, so the sources are never written. That is cleared
# before the tests, so each takes its few seconds however often it ran
# before; scripts/fuzz keeps a corpus of its own for longer runs. A fixed
# seed makes the check repeatable: a slower machine only gets less far
# along the same inputs, so what passed here passes there.
set(RATEMARK_FUZZ_FOUND ${CMAKE_BINARY_DIR}/fuzz-check-corpus)
if(BUILD_TESTING)
  add_test(NAME fuzz_found_cleared COMMAND ${CMAKE_COMMAND} -E rm -rf ${RATEMARK_FUZZ_FOUND})
  set_tests_properties(fuzz_found_cleared PROPERTIES LABELS fuzz FIXTURES_SETUP fuzz_found)
endif()

function(ratemark_fuzz_targets library)
  file(GLOB sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${library} testing)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # A whole hostset run ends in exit() when its keys run out: that target
    # wraps exit() to come back from it.
    if(name STREQUAL "hostset_fuzz")
      target_link_options(${name} PRIVATE -Wl,--wrap=exit)
    endif()
    add_dependencies(fuzzers ${name})
    set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts)
    add_test(NAME ${name}
             COMMAND ${name} -seed=1 -max_total_time=${RATEMARK_FUZZ_SECONDS} -timeout=10 -print_final_stats=1
                     -create_missing_dirs=1 -artifact_prefix=${artifacts}/${name}-
                     ${RATEMARK_FUZZ_FOUND}/${name} ${RATEMARK_FUZZ_SEEDS}/${name})
    set_tests_properties(${name} PROPERTIES LABELS fuzz FIXTURES_REQUIRED fuzz_found)
  endforeach()
endfunction()
