# Metafile records are checked with libuemf (it has no pkg-config file).
find_library(UEMF_LIBRARY uemf REQUIRED)
find_path(UEMF_INCLUDE_DIR uemf.h REQUIRED)
target_link_libraries(vn_platform_gdi ${scope} ${UEMF_LIBRARY})
target_include_directories(vn_platform_gdi SYSTEM ${scope} ${UEMF_INCLUDE_DIR})
