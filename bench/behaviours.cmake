vn_add_bench(bench_Behaviours SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Behaviours.cpp LIBS vn_behaviours)
