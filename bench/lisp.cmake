pkg_check_modules(LUA_BENCH REQUIRED IMPORTED_TARGET lua5.4)
vn_add_bench(bench_Lisp SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Lisp.cpp LIBS vn_script PkgConfig::LUA_BENCH)
