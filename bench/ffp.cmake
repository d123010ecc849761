vn_add_bench(bench_FixedFunction SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_FixedFunction.cpp LIBS vn_platform_d3d9)
