# Libraries of the texture-file readers and writers (ImageFile, Png, Jpeg, Gif, Tiff).
pkg_check_modules(VN_TEXFILES REQUIRED IMPORTED_TARGET libpng libtiff-4 libjpeg)
find_library(VN_GIF_LIBRARY gif REQUIRED)
target_link_libraries(vn_platform_d3dx9 ${scope} PkgConfig::VN_TEXFILES ${VN_GIF_LIBRARY})
