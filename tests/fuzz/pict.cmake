vn_add_fuzzer(pict LIBS vn_platform_imagefile)
