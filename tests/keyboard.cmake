# The keyboard on a real terminal: a small program that echoes key codes,
# a tmux harness other tests can link, and the tests that drive both.
add_executable(key_echo key_echo.cpp)
target_link_libraries(key_echo PRIVATE console)

add_library(tmux_harness STATIC tmux_harness.cpp)
target_include_directories(tmux_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

function(keyboard_terminal_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE tmux_harness e2e_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KEY_ECHO_BINARY="$<TARGET_FILE:key_echo>"
                                             RATEMARK_BINARY="$<TARGET_FILE:ratemark>")
  add_dependencies(${name} key_echo ratemark)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()

keyboard_terminal_test(keyboard_tmux_test)
