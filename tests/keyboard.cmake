# The keyboard on a real terminal: a small program that echoes key codes,
# a tmux harness other tests can link, and the tests that drive both.
add_executable(key_echo key_echo.cpp)
target_link_libraries(key_echo PRIVATE console)

add_library(tmux_harness STATIC tmux_harness.cpp)
target_link_libraries(tmux_harness PUBLIC e2e_support)

ratemark_e2e_test(keyboard_tmux_test LINKS tmux_harness)
