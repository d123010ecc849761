vn_add_fuzzer(bmp LIBS vn_platform_imagefile)
