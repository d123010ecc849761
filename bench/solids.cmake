find_library(BENCH_GLU_LIBRARY GLU REQUIRED)
vn_add_bench(bench_Solids SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Solids.cpp
             LIBS vn_generators vn_platform_d3dx9_text vn_platform_gdi ${BENCH_GLU_LIBRARY})
