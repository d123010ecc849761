# A heavy scene through the player's frame loop, each phase's main-thread CPU time beside a bare peer.
vn_add_bench(bench_Frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Frame.cpp LIBS vn_player_setup)
