vn_add_bench(bench_ParamList SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_ParamList.cpp LIBS vn_foundation)
