vn_add_bench(bench_d3d9 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_d3d9.cpp LIBS vn_platform_d3d9)
