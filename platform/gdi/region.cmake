# Regions are pixman regions.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(vn_platform_gdi ${scope} PkgConfig::PIXMAN)
