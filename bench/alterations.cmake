vn_add_bench(bench_Alterations SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Alterations.cpp LIBS vn_generators meshoptimizer osdCPU)
