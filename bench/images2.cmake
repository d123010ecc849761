# Canvas shapes and text (our GDI beside Cairo and FreeType directly) and movie decoding (our
# movie reader beside the ffmpeg program's own decoding of the same file).
pkg_check_modules(VN_BENCH_CAIRO_FT REQUIRED IMPORTED_TARGET cairo freetype2)
vn_add_bench(bench_Canvas SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Canvas.cpp
             LIBS vn_platform_gdi PkgConfig::VN_BENCH_CAIRO_FT)
vn_add_bench(bench_Movie SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Movie.cpp LIBS vn_platform_dshow)
