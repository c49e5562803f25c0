# hostset end to end: the built editor run in temporary directories, off a
# terminal with its keys piped in, and in a real terminal through tmux; the
# table it saves is then priced by the built ratemark.
function(hostset_e2e_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE e2e_support GTest::gtest_main ${ARGN})
  target_compile_definitions(${name} PRIVATE HOSTSET_BINARY="$<TARGET_FILE:hostset>"
                                             RATEMARK_BINARY="$<TARGET_FILE:ratemark>")
  add_dependencies(${name} hostset ratemark)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()

hostset_e2e_test(hostset_piped_test)
if(TARGET tmux_harness AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/hostset_tmux_test.cpp)
  hostset_e2e_test(hostset_tmux_test tmux_harness)
endif()
