pkg_check_modules(MUPARSER REQUIRED IMPORTED_TARGET muparser)
vn_add_bench(bench_Evaluator SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Evaluator.cpp
             LIBS vn_foundation PkgConfig::MUPARSER)
