# Canvas shapes and text (our GDI beside Cairo and FreeType directly) and movie decoding (our
# movie reader beside libavformat, libavcodec and libswscale called directly in the same process).
pkg_check_modules(VN_BENCH_CAIRO_FT REQUIRED IMPORTED_TARGET cairo freetype2)
vn_add_bench(bench_Canvas SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Canvas.cpp
             LIBS vn_platform_gdi PkgConfig::VN_BENCH_CAIRO_FT)
pkg_check_modules(VN_BENCH_LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
vn_add_bench(bench_Movie SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_Movie.cpp
             LIBS vn_platform_dshow PkgConfig::VN_BENCH_LIBAV)
