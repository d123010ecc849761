vn_add_fuzzer(imagerender LIBS vn_imagemaker)
target_include_directories(fuzz_imagerender PRIVATE ${PROJECT_SOURCE_DIR})
