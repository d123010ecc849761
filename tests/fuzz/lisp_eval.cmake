file(GLOB vn_script_sources ${PROJECT_SOURCE_DIR}/SourceCode/script/*.cpp)
vn_add_fuzzer(lisp_eval LIBS vn_script)
target_sources(fuzz_lisp_eval PRIVATE ${vn_script_sources})
