vn_add_fuzzer(evaluator LIBS vn_foundation)
# The code under test is compiled into the target itself, so that it carries the fuzzer's
# coverage instrumentation (the library is built without it).
target_sources(fuzz_evaluator PRIVATE
  ${PROJECT_SOURCE_DIR}/SourceCode/foundation/Evaluator.cpp
  ${PROJECT_SOURCE_DIR}/SourceCode/foundation/TextFormat.cpp)
target_include_directories(fuzz_evaluator PRIVATE ${PROJECT_SOURCE_DIR}/SourceCode)
