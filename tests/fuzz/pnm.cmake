vn_add_fuzzer(pnm LIBS vn_platform_imagefile)
