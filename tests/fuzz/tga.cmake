vn_add_fuzzer(tga LIBS vn_platform_imagefile)
