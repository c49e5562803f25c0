# hostset end to end: the built editor run in temporary directories, off a
# terminal with its keys piped in, and in a real terminal through tmux; the
# table it saves is then priced by the built ratemark.
ratemark_e2e_test(hostset_piped_test)
ratemark_e2e_test(hostset_tmux_test LINKS tmux_harness)
ratemark_e2e_test(signals_tmux_test LINKS tmux_harness)
ratemark_e2e_test(hostset_faults_test)
ratemark_e2e_test(hostset_redraw_test)
ratemark_e2e_test(every_signal_tmux_test LINKS tmux_harness)
