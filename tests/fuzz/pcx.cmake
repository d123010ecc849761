vn_add_fuzzer(pcx LIBS vn_platform_imagefile)
