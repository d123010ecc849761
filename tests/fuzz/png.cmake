vn_add_fuzzer(png LIBS vn_platform_imagefile)
