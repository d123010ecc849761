vn_add_fuzzer(pgm LIBS vn_platform_imagefile)
