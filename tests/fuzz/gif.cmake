vn_add_fuzzer(gif LIBS vn_platform_imagefile)
