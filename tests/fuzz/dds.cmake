vn_add_fuzzer(dds LIBS vn_platform_imagefile)
