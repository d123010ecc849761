vn_add_bench(bench_Lisp SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Lisp.cpp LIBS vn_script)
