# The render pass and screen text beside a direct device loop, a plain quad loop and FreeType.
pkg_check_modules(VN_BENCH_FT_FC REQUIRED IMPORTED_TARGET freetype2 fontconfig)
vn_add_bench(bench_Render SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Render.cpp LIBS vn_scene PkgConfig::VN_BENCH_FT_FC)
