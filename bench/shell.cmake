pkg_check_modules(VN_BENCH_GL REQUIRED IMPORTED_TARGET sdl2 epoxy)
vn_add_bench(bench_shell SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_Shell.cpp LIBS vn_app PkgConfig::VN_BENCH_GL)
