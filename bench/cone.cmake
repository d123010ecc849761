pkg_check_modules(ODE_BENCH REQUIRED IMPORTED_TARGET ode)
vn_add_bench(bench_Cone SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Cone.cpp LIBS vn_collision PkgConfig::ODE_BENCH)
