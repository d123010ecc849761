# Text: FreeType faces found through fontconfig, with the aliases of res/fonts.conf.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(vn_platform_gdi ${scope} PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
if(sources)
  target_compile_definitions(vn_platform_gdi PRIVATE VN_RES_DIR="${PROJECT_SOURCE_DIR}/res")
endif()
