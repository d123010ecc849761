vn_add_fuzzer(jpeg LIBS vn_platform_imagefile)
