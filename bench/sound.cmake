pkg_check_modules(VN_BENCH_SOUND REQUIRED IMPORTED_TARGET openal vorbisfile)
vn_add_bench(bench_Sound SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Sound.cpp LIBS vn_app PkgConfig::VN_BENCH_SOUND)
