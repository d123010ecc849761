file(GLOB vn_script_sources ${PROJECT_SOURCE_DIR}/SourceCode/script/*.cpp)
vn_add_fuzzer(lisp_reader LIBS vn_script)
# The interpreter is compiled into the target itself, so that it carries the fuzzer's coverage
# instrumentation (the library is built without it).
target_sources(fuzz_lisp_reader PRIVATE ${vn_script_sources})
