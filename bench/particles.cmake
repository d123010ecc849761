# 100,000 particles under a Current and a Gravity object beside a plain closed-form loop.
vn_add_bench(bench_Particles SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Particles.cpp LIBS vn_scene)
