vn_add_bench(bench_Builtins SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Builtins.cpp
             ${CMAKE_CURRENT_LIST_DIR}/plugins/bench_builtins_plugin.c LIBS vn_script)
