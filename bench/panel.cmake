vn_add_bench(bench_panel SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_Panel.cpp LIBS vn_app)
