# The capsule, box and cylinder pair tests beside ODE's dCollide (libode-dev, also the physics
# library of the player) for the same pairs.
pkg_check_modules(ODE_BENCH REQUIRED IMPORTED_TARGET ode)
vn_add_bench(bench_collision_pairs SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_collision_pairs.cpp
             LIBS vn_collision PkgConfig::ODE_BENCH)
