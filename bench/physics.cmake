# The scene's physics world beside a bare ODE loop over the same class and over ODE's own shapes.
vn_add_bench(bench_Physics SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Physics.cpp LIBS vn_scene)
