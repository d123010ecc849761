find_package(ZLIB REQUIRED)
vn_add_bench(bench_package SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_package.cpp LIBS vn_foundation ZLIB::ZLIB)
