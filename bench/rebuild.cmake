vn_add_bench(bench_Rebuild SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Rebuild.cpp LIBS vn_generators)
