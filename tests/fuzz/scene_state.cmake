file(GLOB vn_script_sources ${PROJECT_SOURCE_DIR}/SourceCode/script/*.cpp)
vn_add_fuzzer(scene_state LIBS vn_script)
# The interpreter and the state reader are compiled into the target itself, so that they carry
# the fuzzer's coverage instrumentation (the library is built without it).
target_sources(fuzz_scene_state PRIVATE ${vn_script_sources})
