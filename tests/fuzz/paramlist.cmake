vn_add_fuzzer(paramlist LIBS vn_foundation)
# The readers under test are compiled into the target itself, so that they carry the fuzzer's
# coverage instrumentation (the library is built without it); the ramp and curve records come
# along so that their parameter values are read too.
target_sources(fuzz_paramlist PRIVATE
  ${PROJECT_SOURCE_DIR}/SourceCode/foundation/Param.cpp
  ${PROJECT_SOURCE_DIR}/SourceCode/foundation/ParamList.cpp
  ${PROJECT_SOURCE_DIR}/SourceCode/foundation/ParamRead.cpp
  ${PROJECT_SOURCE_DIR}/SourceCode/foundation/ColorRamp.cpp
  ${PROJECT_SOURCE_DIR}/SourceCode/foundation/Curve.cpp)
target_include_directories(fuzz_paramlist PRIVATE ${PROJECT_SOURCE_DIR}/SourceCode)
