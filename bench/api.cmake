vn_add_bench(bench_Api SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Api.cpp LIBS vn_script)
