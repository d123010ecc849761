vn_add_fuzzer(tiff LIBS vn_platform_imagefile)
