# The intersection tests beside ODE's dCollide (libode-dev, double precision) for the same pairs.
pkg_check_modules(ODE_BENCH REQUIRED IMPORTED_TARGET ode)
vn_add_bench(bench_collision SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_collision.cpp LIBS vn_collision PkgConfig::ODE_BENCH)
