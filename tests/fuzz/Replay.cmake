# In a normal build each fuzz target is also a replay program: its entry runs over the target's
# seed corpus (tests/fuzz/corpus/<name>), so every seed and kept crash input is a regression test
# under the label "fuzz". Included by tests/CMakeLists.txt when fuzzing is off.
function(vn_add_fuzzer name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  add_executable(fuzz_${name} ${dir}/replay_main.cpp ${dir}/fuzz_${name}.cpp
                                ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_BINARY_DIR}/tests/support)
  target_compile_definitions(fuzz_${name} PRIVATE VN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VN_FUZZ_REPLAY=1)
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  if(EXISTS ${dir}/corpus/${name})
    add_test(NAME fuzz-replay.${name} COMMAND fuzz_${name} ${dir}/corpus/${name})
    set_tests_properties(fuzz-replay.${name} PROPERTIES LABELS fuzz)
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
