# Skinned drawing, shadow silhouettes and the device-loss passes beside their plain peers.
vn_add_bench(bench_SkinShadow SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_SkinShadow.cpp LIBS vn_alterations vn_generators)
