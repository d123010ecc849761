vn_add_bench(bench_network SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_Network.cpp LIBS vn_app vn_platform_dplay)
