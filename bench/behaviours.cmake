vn_add_bench(bench_Behaviours SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Behaviours.cpp LIBS vn_behaviours)
vn_add_bench(bench_VertexEffects SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_VertexEffects.cpp LIBS vn_behaviours)
