# Filled shapes are rasterised by Cairo (antialiasing off) into masks.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(vn_platform_gdi ${scope} PkgConfig::CAIRO)
