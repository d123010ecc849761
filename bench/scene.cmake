vn_add_bench(bench_Scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Scene.cpp LIBS vn_scene)
