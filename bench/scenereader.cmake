vn_add_bench(bench_SceneReader SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_SceneReader.cpp LIBS vn_scene)
