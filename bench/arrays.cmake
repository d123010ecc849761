vn_add_bench(bench_Arrays SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Arrays.cpp LIBS vn_generators)
