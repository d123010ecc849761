vn_add_fuzzer(metafile LIBS vn_platform_gdi)
