vn_add_bench(bench_Effect SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_Effect.cpp LIBS vn_platform_d3dx9_effects)
