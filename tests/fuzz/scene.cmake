vn_add_fuzzer(scene LIBS vn_scene)
# The reader is compiled into the target itself, so that it carries the fuzzer's coverage
# instrumentation (the library is built without it).
target_sources(fuzz_scene PRIVATE
  ${PROJECT_SOURCE_DIR}/SourceCode/scene/SceneReader.cpp
  ${PROJECT_SOURCE_DIR}/SourceCode/scene/SceneRecord.cpp
  ${PROJECT_SOURCE_DIR}/SourceCode/scene/ViewSettings.cpp)
target_include_directories(fuzz_scene PRIVATE ${PROJECT_SOURCE_DIR}/SourceCode ${PROJECT_SOURCE_DIR})
