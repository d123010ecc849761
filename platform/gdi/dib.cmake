# The stretch of the DIB contexts uses the resampling of the texture-file layer.
target_link_libraries(vn_platform_gdi ${scope} vn_platform_d3dx9)
