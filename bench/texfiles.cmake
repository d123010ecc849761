# Decoding speed of the texture-file readers beside bare libpng, libjpeg-turbo and stb_image
# (Debian's libstb-dev, a benchmark peer only), and mip-chain generation.
pkg_check_modules(VN_BENCH_PNGJPEG REQUIRED IMPORTED_TARGET libpng libjpeg)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
vn_add_bench(bench_TexFiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_TexFiles.cpp
             LIBS vn_platform_imagefile PkgConfig::VN_BENCH_PNGJPEG ${STB_LIBRARY})
target_include_directories(bench_TexFiles SYSTEM PRIVATE ${STB_INCLUDE_DIR})
